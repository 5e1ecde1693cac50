#include "pc/sound_card.h"

#include <algorithm>

namespace zwirbelix::pc {

namespace {

constexpr std::uint16_t kMixerIndex = 0x04;
constexpr std::uint16_t kMixerData = 0x05;
constexpr std::uint16_t kReset = 0x06;
constexpr std::uint16_t kReadData = 0x0A;
constexpr std::uint16_t kWrite = 0x0C;
constexpr std::uint16_t kReadStatus = 0x0E;

constexpr std::uint8_t kBusy = 0xFF;
constexpr std::uint8_t kReady = 0x7F;
constexpr std::uint8_t kResetAnswer = 0xAA;
constexpr std::uint8_t kMasterVolume = 0x22;
constexpr std::uint8_t kMasterVolumeAtReset = 0x99;

// How many data bytes follow each command.
std::size_t dataBytesOf(std::uint8_t command) {
  switch (command) {
    case 0x14: return 2;
    case 0x40: return 1;
    default: return 0;
  }
}

}  // namespace

SoundCard::SoundCard(DmaController& dma, std::function<std::uint64_t()> nowMicros, std::function<AudioSink*()> sink)
    : dma_(dma), now_(std::move(nowMicros)), sink_(std::move(sink)) {
  resetMixer();
}

void SoundCard::attachTo(PortBus& bus) { bus.attach(kBasePort, kBasePort + 0x0F, *this); }

std::uint8_t SoundCard::in(std::uint16_t port) {
  catchUp();
  switch (port - kBasePort) {
    case kMixerData: return mixer_[mixerIndex_];
    case kReadData: {
      if (readBuffer_.empty()) return 0xFF;
      const std::uint8_t b = readBuffer_.front();
      readBuffer_.erase(readBuffer_.begin());
      return b;
    }
    case kWrite: {
      const bool wasBusy = busy_;
      busy_ = false;
      return wasBusy ? kBusy : kReady;
    }
    case kReadStatus: {
      interruptPending_ = false;  // the read acknowledges the end-of-block interrupt
      return readBuffer_.empty() ? 0x7F : 0xFF;
    }
    default: return 0xFF;
  }
}

void SoundCard::out(std::uint16_t port, std::uint8_t value) {
  catchUp();
  switch (port - kBasePort) {
    case kMixerIndex: mixerIndex_ = value; break;
    case kMixerData:
      if (mixerIndex_ == 0x00) {
        resetMixer();
      } else {
        mixer_[mixerIndex_] = value;
      }
      if (mixerIndex_ == kMasterVolume || mixerIndex_ == 0x00) pushVolume();
      break;
    case kReset:
      if (value & 1) {
        resetHigh_ = true;
      } else if (resetHigh_) {
        resetHigh_ = false;
        reset();
      }
      break;
    case kWrite:
      if (busy_) break;  // lost, as on the real DSP
      busy_ = true;
      command(value);
      break;
    default: break;
  }
}

void SoundCard::command(std::uint8_t byte) {
  pending_.push_back(byte);
  const std::uint8_t cmd = pending_.front();
  if (pending_.size() < 1 + dataBytesOf(cmd)) return;
  switch (cmd) {
    case 0x14: startBlock((static_cast<std::uint32_t>(pending_[2]) << 8 | pending_[1]) + 1); break;
    case 0x40: timeConstant_ = pending_[1]; break;
    case 0xD0: halt(); break;
    case 0xD1:
      speakerOn_ = true;
      pushVolume();
      break;
    case 0xD3:
      speakerOn_ = false;
      pushVolume();
      break;
    case 0xD4: resume(); break;
    case 0xE1: readBuffer_ = {2, 1}; break;
    default: break;
  }
  pending_.clear();
}

void SoundCard::catchUp() {
  if (!running_ || remaining_ == 0) return;
  const std::uint64_t now = now_();
  const std::uint64_t period = sampleMicros();
  if (now < anchor_ + period) return;
  const auto due = static_cast<std::uint32_t>(std::min<std::uint64_t>((now - anchor_) / period, remaining_));
  scratch_.resize(due);
  const std::size_t got = dma_.transferToDevice(kDmaChannel, scratch_);
  const auto moved = static_cast<std::uint32_t>(got);
  // Bytes the sink was not given at the start (the channel delivered nothing
  // then) are heard now, late rather than never.
  if (moved_ + moved > announced_) {
    const std::uint32_t skip = announced_ > moved_ ? announced_ - moved_ : 0;
    if (AudioSink* s = sink()) {
      pushVolume();
      s->play(std::span<const std::uint8_t>(scratch_).subspan(skip, moved - skip), 1'000'000 / sampleMicros());
    }
    announced_ = moved_ + moved;
  }
  moved_ += moved;
  remaining_ -= moved;
  anchor_ = moved < due ? now : anchor_ + std::uint64_t{moved} * period;
  if (remaining_ == 0) {
    running_ = false;
    interruptPending_ = true;
  }
}

std::uint64_t SoundCard::blockEndMicros() const {
  if (!running_ || remaining_ == 0) return kNoDeadline;
  const std::uint32_t deliverable = std::min(remaining_, dma_.bytesBeforeStop(kDmaChannel));
  if (deliverable == 0) return kNoDeadline;
  return anchor_ + std::uint64_t{deliverable} * sampleMicros();
}

void SoundCard::startBlock(std::uint32_t length) {
  if (running_ && announced_ > moved_) {
    if (AudioSink* s = sink()) s->stop();
  }
  running_ = true;
  remaining_ = length;
  anchor_ = now_();
  moved_ = 0;
  announced_ = 0;
  announce();
}

void SoundCard::halt() {
  if (!running_) return;
  running_ = false;
  if (announced_ > moved_) {
    if (AudioSink* s = sink()) s->stop();
  }
  announced_ = moved_;
}

void SoundCard::resume() {
  if (running_ || remaining_ == 0) return;
  running_ = true;
  anchor_ = now_();
  announce();
}

void SoundCard::announce() {
  scratch_.resize(std::min(remaining_, dma_.bytesBeforeStop(kDmaChannel)));
  const std::size_t n = dma_.peekToDevice(kDmaChannel, scratch_);
  if (n == 0) return;
  if (AudioSink* s = sink()) {
    pushVolume();
    s->play(std::span<const std::uint8_t>(scratch_).first(n), 1'000'000 / sampleMicros());
  }
  announced_ = moved_ + static_cast<std::uint32_t>(n);
}

void SoundCard::reset() {
  halt();
  remaining_ = 0;
  pending_.clear();
  readBuffer_ = {kResetAnswer};
  busy_ = false;
  speakerOn_ = false;
  interruptPending_ = false;
  pushVolume();
}

void SoundCard::resetMixer() {
  std::fill(std::begin(mixer_), std::end(mixer_), std::uint8_t{0});
  mixer_[kMasterVolume] = kMasterVolumeAtReset;
}

void SoundCard::pushVolume() {
  AudioSink* s = sink();
  if (!s) return;
  const std::uint8_t v = mixer_[kMasterVolume];
  s->setVolume(speakerOn_ ? v >> 4 : 0, speakerOn_ ? v & 0x0F : 0);
}

}  // namespace zwirbelix::pc
