// The idle web view. WebKit keeps part of every web view it makes for good (GTK widgets of about
// 20 kB that are never finalized), so a client that opens and closes tabs all day would grow: a
// closed view's web view is blanked and kept for the next view instead. One is kept, no more: an
// idle web view may hold a web process.
#pragma once

#include "WebExport.h"

typedef struct _WebKitWebView WebKitWebView;

// Starts the engine's web and network processes ahead of the first page: once the next top-level
// window shown is on the screen and drawn, one web view is made and kept idle for the next view
// that opens without a related page. Nothing happens when one is made or asked for already.
PARVEL_WEB_API void AfxPrewarmHtmlView();
// The idle web view (floating, as a new one is) once it is ready, or NULL. Its settings are new ones
// and it shows a blank page; history of an earlier view's pages may stand before its next page.
WebKitWebView* AfxTakeIdleWebView();
// Takes the caller's reference of a web view that no view shows any more: it becomes the idle
// view when there is none, else it is destroyed.
void AfxRecycleWebView(WebKitWebView* pView);
// Destroys the idle web view, and every web view recycled from then on (at the program's end).
PARVEL_WEB_API void AfxDestroyIdleWebViews();
// The idle web view, ready or not (for tests).
PARVEL_WEB_API WebKitWebView* AfxPeekIdleWebView();
