/*
 * Starts SDL or a subsystem and makes the owner only after success, so no destructor quits a
 * failed start.
 */
#include "host/sdl/sdl_support.h"

namespace zwirbelix {

std::unique_ptr<SdlLibrary> SdlLibrary::start(Uint32 subsystems) {
  if (SDL_Init(subsystems) != 0) return nullptr;
  return std::make_unique<SdlLibrary>(Key{});
}

std::unique_ptr<SdlSubsystem> SdlSubsystem::start(Uint32 subsystem) {
  if (SDL_InitSubSystem(subsystem) != 0) return nullptr;
  // The flag goes along because the destructor quits exactly this subsystem.
  return std::make_unique<SdlSubsystem>(Key{}, subsystem);
}

}  // namespace zwirbelix
