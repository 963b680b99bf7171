// The one table between SDL key codes and our virtual-key codes, used both
// to translate real keys and to make injected ones.
#pragma once
#include <SDL.h>

namespace Platform {

// 0 for keys the framework does not use.
unsigned VirtualKeyFromSdl(SDL_Keycode key);
// SDLK_UNKNOWN for codes without an SDL key.
SDL_Keycode SdlKeyFromVirtualKey(unsigned virtualKey);

}  // namespace Platform
