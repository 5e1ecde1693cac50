/*
 * Turns port writes into DSP commands and plays blocks of samples against the machine's clock. A
 * command gathers in pending_ until complete; an output command then starts a block, whose bytes
 * announce peeks from the DMA channel and hands to the sink at once. The real transfer follows in
 * catchUp, which moves the bytes that have come due. Port accesses call catchUp first, so
 * registers and commands act on the state as of now. The counts moved_ and announced_ tie the two
 * paths together: their difference is what the sink holds but has not yet played by the clock.
 */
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
constexpr std::uint8_t kNothingToRead = 0xFF;
constexpr std::uint8_t kByteWaiting = 0xFF;  // read status
constexpr std::uint8_t kNoByteWaiting = 0x7F;
constexpr std::uint8_t kMixerResetRegister = 0x00;
constexpr std::uint8_t kMasterVolume = 0x22;
constexpr std::uint8_t kMasterVolumeAtReset = 0x99;

// DSP commands, as listed above the class.
constexpr std::uint8_t kDmaOutput8 = 0x14;
constexpr std::uint8_t kSetTimeConstant = 0x40;
constexpr std::uint8_t kHaltDma8 = 0xD0;
constexpr std::uint8_t kSpeakerOn = 0xD1;
constexpr std::uint8_t kSpeakerOff = 0xD3;
constexpr std::uint8_t kContinueDma8 = 0xD4;
constexpr std::uint8_t kDspVersion = 0xE1;
constexpr std::uint8_t kDspVersionMajor = 2;
constexpr std::uint8_t kDspVersionMinor = 1;

// How many data bytes follow each command.
std::size_t dataBytesOf(std::uint8_t command) {
  switch (command) {
    case kDmaOutput8: return 2;
    case kSetTimeConstant: return 1;
    // Unknown commands take no data, so they complete with their own byte and cannot swallow the
    // next command.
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
      if (readBuffer_.empty()) return kNothingToRead;
      const std::uint8_t b = readBuffer_.front();
      readBuffer_.erase(readBuffer_.begin());
      return b;
    }
    case kWrite: {
      // Reading clears the flag: after an accepted byte the first read gives 0xFF and the second
      // 0x7F.
      const bool wasBusy = busy_;
      busy_ = false;
      return wasBusy ? kBusy : kReady;
    }
    case kReadStatus: {
      interruptPending_ = false;  // the read acknowledges the end-of-block interrupt
      return readBuffer_.empty() ? kNoByteWaiting : kByteWaiting;
    }
    default: return 0xFF;
  }
}

void SoundCard::out(std::uint16_t port, std::uint8_t value) {
  catchUp();
  switch (port - kBasePort) {
    case kMixerIndex: mixerIndex_ = value; break;
    case kMixerData:
      if (mixerIndex_ == kMixerResetRegister) {
        resetMixer();
      } else {
        mixer_[mixerIndex_] = value;
      }
      // A mixer reset puts the master volume back too, so the sink must hear of both cases.
      if (mixerIndex_ == kMasterVolume || mixerIndex_ == kMixerResetRegister) pushVolume();
      break;
    case kReset:
      // The reset happens on the 0 that follows a 1; a 0 on its own does nothing.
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
  // The first byte decides how many to wait for; until they are all in, the bytes stay in pending_
  // for the next call.
  if (pending_.size() < 1 + dataBytesOf(cmd)) return;
  switch (cmd) {
    // The length comes low byte first and is one less than the count: 0xFF then 0x01 gives 0x01FF
    // + 1 = 512 bytes.
    case kDmaOutput8: startBlock((static_cast<std::uint32_t>(pending_[2]) << 8 | pending_[1]) + 1); break;
    // Takes effect on a running block as well. The catchUp in out has already moved the samples
    // due at the old rate, so only later ones use the new period.
    case kSetTimeConstant: timeConstant_ = pending_[1]; break;
    case kHaltDma8: halt(); break;
    case kSpeakerOn:
      speakerOn_ = true;
      pushVolume();
      break;
    case kSpeakerOff:
      speakerOn_ = false;
      pushVolume();
      break;
    case kContinueDma8: resume(); break;
    case kDspVersion: readBuffer_ = {kDspVersionMajor, kDspVersionMinor}; break;
    default: break;
  }
  pending_.clear();
}

void SoundCard::catchUp() {
  if (!running_ || remaining_ == 0) return;
  const std::uint64_t now = now_();
  const std::uint64_t period = sampleMicros();
  if (now < anchor_ + period) return;
  // Only whole samples count: with a period of 45, an anchor of 1000 and now at 1100, 100 / 45
  // makes 2 bytes due. The minimum is taken in 64 bits, so a long gap cannot overflow the narrower
  // count.
  const auto due = static_cast<std::uint32_t>(std::min<std::uint64_t>((now - anchor_) / period, remaining_));
  scratch_.resize(due);
  const std::size_t got = dma_.transferToDevice(kDmaChannel, scratch_);
  const auto moved = static_cast<std::uint32_t>(got);
  // Bytes the sink was not given at the start (the channel delivered nothing
  // then) are heard now, late rather than never.
  if (moved_ + moved > announced_) {
    // Skips what the sink already has: with 100 announced, 90 moved and 20 moving now, the first
    // 10 are skipped and the last 10 played.
    const std::uint32_t skip = announced_ > moved_ ? announced_ - moved_ : 0;
    if (AudioSink* s = sink()) {
      pushVolume();
      s->play(std::span<const std::uint8_t>(scratch_).subspan(skip, moved - skip), 1'000'000 / sampleMicros());
    }
    announced_ = moved_ + moved;
  }
  moved_ += moved;
  remaining_ -= moved;
  // Stepping by whole periods keeps the remainder: in the example above the anchor becomes 1090,
  // not 1100, so the rate does not drift. When the channel delivered less than was due, the anchor
  // jumps to now, so the time it stood still is not made up later.
  anchor_ = moved < due ? now : anchor_ + std::uint64_t{moved} * period;
  if (remaining_ == 0) {
    running_ = false;
    interruptPending_ = true;
  }
}

std::uint64_t SoundCard::blockEndMicros() const {
  if (!running_ || remaining_ == 0) return kNoDeadline;
  // The channel may stop before the block is complete; the machine then has to wake at that
  // earlier moment.
  const std::uint32_t deliverable = std::min(remaining_, dma_.bytesBeforeStop(kDmaChannel));
  if (deliverable == 0) return kNoDeadline;
  return anchor_ + std::uint64_t{deliverable} * sampleMicros();
}

void SoundCard::startBlock(std::uint32_t length) {
  // Must come before the counters are cleared, since they tell whether the sink still holds
  // unplayed bytes of the old block.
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
  // The sink dropped the unplayed bytes, so they count as unannounced again. Halting a 1000-byte
  // block after 400 leaves remaining_ at 600, and resume announces those 600 anew.
  announced_ = moved_;
}

void SoundCard::resume() {
  if (running_ || remaining_ == 0) return;
  running_ = true;
  // The time spent halted does not count: the next byte is due one full sample from now.
  anchor_ = now_();
  announce();
}

void SoundCard::announce() {
  scratch_.resize(std::min(remaining_, dma_.bytesBeforeStop(kDmaChannel)));
  const std::size_t n = dma_.peekToDevice(kDmaChannel, scratch_);
  // With nothing to peek, announced_ stays put, and catchUp hands the bytes over when they do
  // arrive.
  if (n == 0) return;
  if (AudioSink* s = sink()) {
    pushVolume();
    s->play(std::span<const std::uint8_t>(scratch_).first(n), 1'000'000 / sampleMicros());
  }
  // Advances even without a sink, so one that appears later is not given these bytes.
  announced_ = moved_ + static_cast<std::uint32_t>(n);
}

void SoundCard::reset() {
  // Halts first, while the counters still show what the sink must drop; clearing remaining_ then
  // leaves a later continue command nothing to resume. The mixer registers and the time constant
  // survive.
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
  // The speaker switch only mutes the sink; the register keeps its value. With the speaker on,
  // 0x99 gives 9 left and 9 right.
  s->setVolume(speakerOn_ ? v >> 4 : 0, speakerOn_ ? v & 0x0F : 0);
}

}  // namespace zwirbelix::pc
