/* The baseline: a bare GTK window with a WebKitGTK view showing the same UI build, read from disk
 * through a plain custom scheme (no policy, no bridge, no compression, no persistent profile).
 * Usage: bare-window <ui build dir> <page script>. Prints "painted <epoch ms>" and exits. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* Directory of the UI build, set once from argv[1] before any request is served. */
static const char *root;

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  const char *path = webkit_uri_scheme_request_get_path(request);
  /* An empty or "/" path becomes /index.html; any other path is joined to root as given. */
  gchar *file = g_build_filename(root, path && strcmp(path, "/") ? path : "/index.html", NULL);
  /* A path that is not a regular file falls back to index.html, so routes inside the page load the
     start page. */
  if (!g_file_test(file, G_FILE_TEST_IS_REGULAR)) {
    g_free(file);
    file = g_build_filename(root, "index.html", NULL);
  }
  gchar *body = NULL;
  gsize size = 0;
  /* A read failure leaves body NULL and size 0, so an empty response is sent. */
  g_file_get_contents(file, &body, &size, NULL);
  /* Type by suffix only; any other file, images included, is sent as text/html. */
  const char *type = g_str_has_suffix(file, ".js") ? "text/javascript"
                     : g_str_has_suffix(file, ".css") ? "text/css"
                     : g_str_has_suffix(file, ".json") ? "application/json"
                                                        : "text/html";
  /* The stream takes ownership of body and frees it with g_free. */
  GInputStream *stream = g_memory_input_stream_new_from_data(body, (gssize)size, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)size, type);
  g_object_unref(stream);
  g_free(file);
}

/* The page script reports its paint by setting the title to "painted:<ms>"; the text after that
   8-character prefix is printed and the main loop ends. */
static void title_changed(WebKitWebView *view, GParamSpec *spec, gpointer data) {
  (void)spec;
  (void)data;
  const char *title = webkit_web_view_get_title(view);
  if (title && g_str_has_prefix(title, "painted:")) {
    printf("painted %s\n", title + 8);
    fflush(stdout);
    gtk_main_quit();
  }
}

int main(int argc, char **argv) {
  /* Exit code 2 for wrong usage, 1 when the page script cannot be read. */
  if (argc != 3) return 2;
  root = argv[1];
  gtk_init(NULL, NULL);
  gchar *script = NULL;
  if (!g_file_get_contents(argv[2], &script, NULL, NULL)) return 1;
  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  /* Injected into the top frame at document start, before the page's own scripts run. */
  WebKitUserScript *user = webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, user);
  GtkWidget *view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(title_changed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  /* The host part "app" is ignored, since serve reads only the path. */
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://app/index.html");
  gtk_main();
  return 0;
}
