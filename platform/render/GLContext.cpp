/*
 * Creates a GLES 3 context on a hidden SDL window and owns both until destruction. Create returns
 * null with SDL's error text if a step fails; otherwise the new context is current. MakeCurrent is
 * for returning to it after another context was used.
 */
#include "platform/render/GLContext.h"

#include <SDL.h>

#include "platform/render/DriverScope.h"

namespace Platform {

std::unique_ptr<OffscreenGL> OffscreenGL::Create(int width, int height, std::string* error) {
  DriverScope driver;
  auto fail = [&](const std::string& what) -> std::unique_ptr<OffscreenGL> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  // A video subsystem already up (the game window) serves as it is; else the offscreen one.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_VideoInit("offscreen") != 0) return fail("SDL offscreen video driver");
  }
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("nubra-offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return fail("offscreen surface");
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    SDL_DestroyWindow(w);
    return fail("GLES 3 context");
  }
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<OffscreenGL> gl(new OffscreenGL());
  gl->m_window = w;
  gl->m_context = c;
  gl->m_width = width;
  gl->m_height = height;
  return gl;
}

OffscreenGL::~OffscreenGL() {
  DriverScope driver;
  // The context goes before the window it was created for.
  if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
}

void OffscreenGL::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
}

}  // namespace Platform
