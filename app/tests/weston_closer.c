/* A weston module for the Wayland tests: what a user does to a window
 * there, done on a signal to the compositor.
 *   SIGUSR1: close every window, as the compositor's close does
 *            (xdg_toplevel.close);
 *   SIGUSR2: write the titles of the windows on screen, one a line, to the
 *            file named by PX_WESTON_TITLES.
 * Loaded with weston --modules=/path/to/weston_closer.so. */
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <wayland-server-core.h>

struct tracked {
    struct wl_list link;
    struct weston_surface *surface;
    struct wl_listener destroyed;
};

static struct wl_list surfaces;
static struct wl_listener created;

static void on_destroyed(struct wl_listener *listener, void *data)
{
    struct tracked *t = wl_container_of(listener, t, destroyed);
    (void)data;
    wl_list_remove(&t->link);
    wl_list_remove(&t->destroyed.link);
    free(t);
}

static void on_created(struct wl_listener *listener, void *data)
{
    struct tracked *t = calloc(1, sizeof *t);
    (void)listener;
    if (t == NULL)
        return;
    t->surface = data;
    t->destroyed.notify = on_destroyed;
    wl_signal_add(&t->surface->destroy_signal, &t->destroyed);
    wl_list_insert(&surfaces, &t->link);
}

static int on_close(int sig, void *data)
{
    struct tracked *t, *next;
    (void)sig;
    (void)data;
    wl_list_for_each_safe(t, next, &surfaces, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(t->surface);
        if (window != NULL && weston_surface_is_mapped(t->surface))
            weston_desktop_surface_close(window);
    }
    return 0;
}

static int on_titles(int sig, void *data)
{
    const char *path = getenv("PX_WESTON_TITLES");
    char part[4096];
    struct tracked *t;
    FILE *out;
    (void)sig;
    (void)data;
    if (path == NULL || snprintf(part, sizeof part, "%s.part", path) >= (int)sizeof part)
        return 0;
    out = fopen(part, "w");
    if (out == NULL)
        return 0;
    wl_list_for_each(t, &surfaces, link) {
        struct weston_desktop_surface *window = weston_surface_get_desktop_surface(t->surface);
        const char *title = window != NULL ? weston_desktop_surface_get_title(window) : NULL;
        if (title != NULL && weston_surface_is_mapped(t->surface))
            fprintf(out, "%s\n", title);
    }
    fclose(out);
    rename(part, path);
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    (void)argc;
    (void)argv;
    wl_list_init(&surfaces);
    created.notify = on_created;
    wl_signal_add(&compositor->create_surface_signal, &created);
    wl_event_loop_add_signal(loop, SIGUSR1, on_close, NULL);
    wl_event_loop_add_signal(loop, SIGUSR2, on_titles, NULL);
    /* The file is there once the signals are taken. */
    on_titles(0, NULL);
    return 0;
}
