/*
 * Routes each port access through a table of device pointers, one per port, and while a recording
 * is open appends the access to it, whether or not a device answers.
 */
#include "pc/port_bus.h"

namespace zwirbelix::pc {

PortBus::PortBus() : decoders_(65536) {}

void PortBus::attach(std::uint16_t first, std::uint16_t last, PortDevice& device) {
  // The 32-bit counter lets last be 0xFFFF; a 16-bit one would wrap to 0 and never end.
  for (std::uint32_t p = first; p <= last; ++p) decoders_[p] = &device;
}

std::uint8_t PortBus::in(std::uint16_t port) {
  PortDevice* device = decoders_[port];
  const std::uint8_t value = device ? device->in(port) : kFloatingBus;
  if (recording_) recording_->push_back({PortAccess::Kind::In, port, value});
  return value;
}

void PortBus::out(std::uint16_t port, std::uint8_t value) {
  if (recording_) recording_->push_back({PortAccess::Kind::Out, port, value});
  if (PortDevice* device = decoders_[port]) device->out(port, value);
}

void PortBus::startRecording() { recording_.emplace(); }

std::vector<PortAccess> PortBus::stopRecording() {
  std::vector<PortAccess> taken = recording_ ? std::move(*recording_) : std::vector<PortAccess>{};
  recording_.reset();
  return taken;
}

}  // namespace zwirbelix::pc
