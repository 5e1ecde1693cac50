#pragma once
/*
 * The PC's I/O port space: 65536 byte-wide ports.
 *
 *   in  (port)        a device that decodes the port answers; where none does,
 *                     the floating bus reads 0xFF
 *   out (port, value) reaches the device that decodes the port; where none
 *                     does, the byte is lost
 *
 * Devices attach to the ports they decode. For tests the bus can record every
 * access in order.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/zero_pages.h"

namespace zwirbelix::pc {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual std::uint8_t in(std::uint16_t port) = 0;
  virtual void out(std::uint16_t port, std::uint8_t value) = 0;
};

struct PortAccess {
  enum class Kind : std::uint8_t { In, Out };
  Kind kind = Kind::Out;
  std::uint16_t port = 0;
  std::uint8_t value = 0;
  bool operator==(const PortAccess&) const = default;
};

class PortBus {
 public:
  static constexpr std::uint8_t kFloatingBus = 0xFF;

  PortBus();

  // device decodes ports first..last; a later attach takes over the ports it names.
  void attach(std::uint16_t first, std::uint16_t last, PortDevice& device);

  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);

  void startRecording();
  // Everything since startRecording, in order; recording stops.
  std::vector<PortAccess> stopRecording();

 private:
  ZeroPages<PortDevice*> decoders_;  // one per port, null where nothing answers
  std::optional<std::vector<PortAccess>> recording_;
};

}  // namespace zwirbelix::pc
