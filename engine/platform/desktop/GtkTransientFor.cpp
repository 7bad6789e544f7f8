/*
 * Ties a GTK window to the app's SDL window by wrapping the latter's X11 id in a GdkWindow and
 * naming that as parent; builds without GDK's X11 backend do nothing.
 */
#include "engine/platform/desktop/GtkTransientFor.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace velto {

void SetTransientForAppWindow(GtkWidget* window, SDL_Window* appWindow) {
#ifdef GDK_WINDOWING_X11
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills in the rest, so it has to be set
    // first.
    SDL_VERSION(&info.version);
    GdkDisplay* display = gdk_display_get_default();
    if (!window || !appWindow || !SDL_GetWindowWMInfo(appWindow, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !GDK_IS_X11_DISPLAY(display) || !gtk_widget_get_window(window))
        return;
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
    if (!parent) return;
    gdk_window_set_transient_for(gtk_widget_get_window(window), parent);
    // Drops our reference to the wrapper; the app's X11 window itself is not destroyed by it.
    g_object_unref(parent);
#else
    (void)window;
    (void)appWindow;
#endif
}

}  // namespace velto
