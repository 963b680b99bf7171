/*
 * Translates between SDL key codes and virtual-key codes in both directions: letters and digits by
 * offset (SDLK_c gives 'C', '7' gives SDLK_7), every other key by a linear scan of kKeys, with 0
 * or SDLK_UNKNOWN when nothing matches.
 */
#include "platform/sdl/sdl_key_codes.h"

#include "platform/window_messages.h"

namespace Platform {
namespace {

struct KeyPair {
  SDL_Keycode sdl;
  unsigned vk;
};

// Letters and digits are computed; the rest is listed.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},        {SDLK_RETURN, VK_RETURN},   {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},   {SDLK_RSHIFT, VK_SHIFT},   {SDLK_LCTRL, VK_CONTROL},   {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},      {SDLK_RALT, VK_MENU},      {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},   {SDLK_PAGEDOWN, VK_NEXT},  {SDLK_END, VK_END},         {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},      {SDLK_UP, VK_UP},          {SDLK_RIGHT, VK_RIGHT},     {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},  {SDLK_DELETE, VK_DELETE},  {SDLK_F1, VK_F1},           {SDLK_F4, VK_F4},
};

}  // namespace

unsigned VirtualKeyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<unsigned>(key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<unsigned>(key - SDLK_0);
  for (const KeyPair& pair : kKeys) {
    if (pair.sdl == key) return pair.vk;
  }
  return 0;
}

SDL_Keycode SdlKeyFromVirtualKey(unsigned virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + static_cast<SDL_Keycode>(virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') return SDLK_0 + static_cast<SDL_Keycode>(virtualKey - '0');
  // Several SDL keys share one virtual key, so the first listed wins going back: VK_SHIFT gives
  // SDLK_LSHIFT and VK_RETURN gives SDLK_RETURN.
  for (const KeyPair& pair : kKeys) {
    if (pair.vk == virtualKey) return pair.sdl;
  }
  return SDLK_UNKNOWN;
}

}  // namespace Platform
