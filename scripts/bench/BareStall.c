/* The floor of the soak's GUI stall: what WebKitGTK alone costs the GUI thread, in one window with
   one view and the client's engine settings (no compositing, no hardware acceleration), when that
   window is hidden and shown again (as the lock hides and the unlock shows the frame) and when a
   new view is shown with a page (as a new tab shows one). A 5 ms timer times the main loop; after
   each step the longest gap past its due time is the step's stall.
   usage: bare_stall URL [ROUNDS] [WIDTH HEIGHT]   prints one line per step, then the medians. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

static GtkWidget* s_window = NULL;
static GtkWidget* s_second = NULL;
static const char* s_url = NULL;
static gint64 s_last = 0;
static double s_worst = 0;
static int s_rounds = 10, s_round = 0, s_step = 0, s_loaded = 0;
static double* s_reshow = NULL;
static double* s_newview = NULL;

static WebKitWebView* NewView(void)
{
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, NULL));
    g_object_unref(settings);
    return view;
}

static gboolean Tick(gpointer data)
{
    (void)data;
    const gint64 now = g_get_monotonic_time();
    const double late = (now - s_last) / 1000.0 - 5;
    if (late > s_worst)
        s_worst = late;
    s_last = now;
    return G_SOURCE_CONTINUE;
}

static int Compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static double Median(double* v, int n)
{
    qsort(v, (size_t)n, sizeof(double), Compare);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void OnLoaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    (void)view;
    (void)data;
    if (event == WEBKIT_LOAD_FINISHED)
        s_loaded = 1;
}

/* Every 600 ms one step: hide the window, show it (timed), show a new view in a second window
   (timed until the next step), close that window. */
static gboolean Step(gpointer data)
{
    (void)data;
    if (!s_loaded)
        return G_SOURCE_CONTINUE;
    switch (s_step++ % 4)
    {
    case 0:
        gtk_widget_hide(s_window);
        break;
    case 1:
        s_worst = 0;
        gtk_widget_show(s_window);
        break;
    case 2:
    {
        s_reshow[s_round] = s_worst;
        s_worst = 0;
        int w = 0, h = 0;
        gtk_window_get_size(GTK_WINDOW(s_window), &w, &h);
        s_second = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(s_second), w, h);
        WebKitWebView* view = NewView();
        gtk_container_add(GTK_CONTAINER(s_second), GTK_WIDGET(view));
        webkit_web_view_load_uri(view, s_url);
        gtk_widget_show_all(s_second);
        break;
    }
    default:
        s_newview[s_round] = s_worst;
        gtk_widget_destroy(s_second);
        s_second = NULL;
        printf("round %2d  re-show %6.1f ms  new view %6.1f ms\n", s_round + 1, s_reshow[s_round], s_newview[s_round]);
        fflush(stdout);
        if (++s_round == s_rounds)
        {
            printf("median  re-show %6.1f ms  new view %6.1f ms\n", Median(s_reshow, s_rounds),
                   Median(s_newview, s_rounds));
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        }
    }
    return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: bare_stall URL [ROUNDS] [WIDTH HEIGHT]\n");
        return 2;
    }
    s_url = argv[1];
    if (argc > 2)
        s_rounds = atoi(argv[2]) > 0 ? atoi(argv[2]) : 10;
    const int width = argc > 4 ? atoi(argv[3]) : 1280, height = argc > 4 ? atoi(argv[4]) : 1000;
    s_reshow = calloc((size_t)s_rounds, sizeof(double));
    s_newview = calloc((size_t)s_rounds, sizeof(double));
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    gtk_init(&argc, &argv);
    s_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(s_window), width, height);
    WebKitWebView* view = NewView();
    gtk_container_add(GTK_CONTAINER(s_window), GTK_WIDGET(view));
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoaded), NULL);
    webkit_web_view_load_uri(view, s_url);
    gtk_widget_show_all(s_window);
    s_last = g_get_monotonic_time();
    g_timeout_add(5, Tick, NULL);
    g_timeout_add(600, Step, NULL);
    gtk_main();
    free(s_reshow);
    free(s_newview);
    return 0;
}
