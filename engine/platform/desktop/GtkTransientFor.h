#pragma once
// Window managers keep a transient window above its parent; the web views' GTK windows are transient for the
// app's SDL window. Kept apart because the X11 headers it needs define macros (None, Status, ...) that clash
// with the engine's names.

typedef struct _GtkWidget GtkWidget;
struct SDL_Window;

namespace velto {

// `window` must be realized. Does nothing where the app window is not an X11 window.
void SetTransientForAppWindow(GtkWidget* window, SDL_Window* appWindow);

}  // namespace velto
