// The shared web context and window.external: an injected script gives every page a
// window.external whose method calls are synchronous requests to the scheme "parvel-ext", answered
// here on the GUI thread by the external object of the view that shows the page.
#include <webkit2/webkit2.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "WebContext.h"
#include "EngineAllocator.h"
#include "HtmlViewHost.h"
#include "CodePage.h"
#include "ResourceRegistry.h"

namespace
{
// The scheme the injected script requests for window.external calls, history and close questions
// and script-error reports. AfxGetWebContext registers it and sends every request to
// OnSchemeRequest.
const char* kScheme = "parvel-ext";

// The browser's standard caption of page message boxes.
CResourceRegistrar s_caption([] { CResourceRegistry::AddModuleString("SHDOCLC.DLL", 128, "来自网页的消息"); });

// Argument i travels as "a<i>": "u" for a missing value, else "s" and the text.
const char* kExternalScript = R"JS(
(function () {
  if (window.__parvelExternal) return;
  function call(name, args) {
    var q = 'n=' + encodeURIComponent(name) + '&c=' + args.length;
    for (var i = 0; i < args.length; i++) {
      var a = args[i];
      q += '&a' + i + '=' + (a === undefined || a === null ? 'u' : 's' + encodeURIComponent(String(a)));
    }
    var x = new XMLHttpRequest();
    x.open('GET', 'parvel-ext://call/?' + q, false);
    x.send();
    var t = x.responseText, k = t.charAt(0), v = t.substring(1);
    if (k === 'b') return v === '1';
    if (k === 's') return v;
    if (k === 'n') return Number(v);
    if (k === '!') throw new TypeError(v);
    return undefined;
  }
  var ext = new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string' || name === 'then' || name === 'toJSON') return undefined;
      return function () { return call(name, Array.prototype.slice.call(arguments)); };
    }
  });
  window.__parvelExternal = ext;
  try { Object.defineProperty(window, 'external', { value: ext, configurable: true }); } catch (e) {}
  // A web view handed on from a closed view keeps that view's history before the first page: the
  // page sees only its own, as in a new web view, and may close its window as it may there.
  if (window.top === window) {
    var ask = function (what) {
      var x = new XMLHttpRequest();
      x.open('GET', 'parvel-ext://' + what + '/', false);
      x.send();
      return Number(x.responseText) || 0;
    };
    var length = Object.getOwnPropertyDescriptor(History.prototype, 'length');
    if (length && length.get)
      Object.defineProperty(History.prototype, 'length', { configurable: true, enumerable: length.enumerable,
        get: function () { return length.get.call(this) - ask('history'); } });
    var close = window.close;
    window.close = function () { if (ask('history') > 0) ask('close'); else close.call(window); };
  }
  window.addEventListener('error', function (e) {
    try {
      var x = new XMLHttpRequest();
      x.open('GET', 'parvel-ext://error/?m=' + encodeURIComponent(String(e.message)) +
             '&u=' + encodeURIComponent(String(e.filename || '')) + '&l=' + (e.lineno || 0), true);
      x.send();
    } catch (ignored) {}
  });
})();
)JS";

// Finishes a scheme request with text as its body; the script reads the first character as the
// kind of value. The bytes are duplicated with g_memdup2 and freed by the stream, so text need not
// outlive the call. The open origin lets pages of any origin read the answer, and no-store keeps a
// repeated call with the same query from being served from a cache.
void Answer(WebKitURISchemeRequest* request, const std::string& text)
{
    GInputStream* stream = g_memory_input_stream_new_from_data(g_memdup2(text.data(), text.size()), (gssize)text.size(), g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)text.size());
    webkit_uri_scheme_response_set_content_type(response, "text/plain; charset=utf-8");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Gives an empty string both when there is no query table and when the key is missing. For an
// argument this means it stays undefined.
std::string Param(GHashTable* params, const char* name)
{
    const char* v = params ? static_cast<const char*>(g_hash_table_lookup(params, name)) : nullptr;
    return v ? v : "";
}

// Encodes the external method's result in the kinds the script decodes: b1 or b0, s with UTF-8
// text, or n with a number. Any other type becomes u, which the script returns as undefined.
// Example: VT_I4 42 gives "n42", and Number("42") gives 42.
std::string ResultText(const VARIANT& v)
{
    switch (v.vt)
    {
    case VT_BOOL:
        return v.boolVal ? "b1" : "b0";
    case VT_BSTR:
        return "s" + (v.bstrVal ? CCodePage::WideToUtf8(std::wstring(v.bstrVal, SysStringLen(v.bstrVal))) : std::string());
    case VT_I4:
        return "n" + std::to_string(v.lVal);
    case VT_R8:
    {
        // %.17g keeps enough digits for the double to read back unchanged: 0.1 prints as
        // 0.10000000000000001, which Number() turns back into 0.1.
        char buf[64];
        snprintf(buf, sizeof buf, "%.17g", v.dblVal);
        return std::string("n") + buf;
    }
    default:
        return "u";
    }
}

// One method call of window.external.
std::string CallExternal(CHtmlView::CHost* pHost, GHashTable* params)
{
    std::string name = Param(params, "n");
    // atoi gives 0 for a missing or non-numeric count. Counts outside 0..64 are taken as no
    // arguments, which bounds the vector below.
    int nArgs = atoi(Param(params, "c").c_str());
    if (nArgs < 0 || nArgs > 64)
        nArgs = 0;
    IDispatch* pDisp = nullptr;
    // GetExternal hands over a reference, which every later path releases.
    if (FAILED(pHost->GetExternal(&pDisp)) || !pDisp)
        return "!window.external has no methods";
    std::wstring wname = CCodePage::Utf8ToWide(name);
    // wname lives until the end of the function, so the pointer into its buffer stays valid for
    // GetIDsOfNames.
    LPOLESTR names[1] = {wname.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(pDisp->GetIDsOfNames(IID_NULL, names, 1, 0x0800, &id)))
    {
        pDisp->Release();
        return "!Object doesn't support property or method '" + name + "'";
    }
    std::vector<VARIANT> args((size_t)nArgs);
    for (int i = 0; i < nArgs; ++i)
    {
        // Automation wants the last argument first.
        VARIANT& v = args[(size_t)(nArgs - 1 - i)];
        // Example with three arguments: a0 lands in args[2] and a2 in args[0]. Arguments sent as
        // "u", empty or missing stay VT_EMPTY.
        VariantInit(&v);
        std::string a = Param(params, ("a" + std::to_string(i)).c_str());
        if (!a.empty() && a[0] == 's')
        {
            std::wstring w = CCodePage::Utf8ToWide(a.substr(1));
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocStringLen(w.data(), (UINT)w.size());
        }
    }
    // There are no named arguments, and the array is null when there are no arguments.
    DISPPARAMS dp{args.empty() ? nullptr : args.data(), nullptr, (UINT)nArgs, 0};
    VARIANT result;
    VariantInit(&result);
    // The depth marks that the page waits in this call while Invoke runs the program's code. The
    // token copy outlives the host: if the host is destroyed during Invoke, bAlive is false and
    // pHost is not touched again.
    ++pHost->m_nExternalDepth;
    std::shared_ptr<CHostToken> token = pHost->m_token;
    HRESULT hr = pDisp->Invoke(id, IID_NULL, 0x0800, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
    if (token->bAlive)
        --pHost->m_nExternalDepth;
    for (auto& v : args)
        VariantClear(&v);
    pDisp->Release();
    // A failed call becomes "!" text, which the script throws as a TypeError. No exception details
    // are asked of Invoke.
    std::string text = FAILED(hr) ? std::string("!window.external." + name + " failed") : ResultText(result);
    VariantClear(&result);
    return text;
}

// The host part of the request URI picks the work: call, error, history or close. Error reports,
// close questions and unknown hosts answer "u".
void OnSchemeRequest(WebKitURISchemeRequest* request, gpointer)
{
    WebKitWebView* pWebView = webkit_uri_scheme_request_get_web_view(request);
    CHtmlView::CHost* pHost = AfxHostOfWebView(pWebView);
    // A call may close the page's tab inside a nested wait: the engine has then dropped the
    // request, and an answer would reach a page that is gone.
    GWeakRef view;
    // The weak reference shows whether the web view was destroyed during a nested wait. The extra
    // request reference keeps the request alive until the end.
    g_weak_ref_init(&view, pWebView);
    g_object_ref(request);
    // Keeping the query encoded lets g_uri_parse_params split on '&' before decoding each value.
    // An argument containing '&' therefore travels as %26 and stays in one piece.
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
    std::string what = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    const char* query = uri ? g_uri_get_query(uri) : nullptr;
    GHashTable* params = query ? g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr) : nullptr;
    std::string answer = "u";
    // A web view that no view owns gets "!" text, so the script throws.
    if (!pHost)
        answer = "!window.external is not available";
    else if (what == "call")
        answer = CallExternal(pHost, params);
    else if (what == "error")
        pHost->ReportScriptError(Param(params, "m"));
    else if (what == "history")
        answer = std::to_string(pHost->EarlierEntries(pWebView));
    else if (what == "close")
    {
        // As the engine lets a page close a window that has no other page to go back to.
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(pWebView);
        // Example: with 2 earlier entries and a list of length 3, the current page is the view's
        // only own entry, so the window closes. At length 4 the page has history of its own, and
        // the call does nothing.
        if (webkit_back_forward_list_get_length(list) <= pHost->EarlierEntries(pWebView) + 1)
            pHost->CloseLater(pWebView);
    }
    if (params)
        g_hash_table_unref(params);
    if (uri)
        g_uri_unref(uri);
    // The answer goes out only if the web view still exists and, when it had a host, still belongs
    // to that same host. The request reference is dropped in every case.
    GObject* pStill = static_cast<GObject*>(g_weak_ref_get(&view));
    if (pStill && (!pHost || AfxHostOfWebView(pWebView) == pHost))
        Answer(request, answer);
    if (pStill)
        g_object_unref(pStill);
    g_weak_ref_clear(&view);
    g_object_unref(request);
}
}  // namespace

WebKitWebContext* AfxGetWebContext()
{
    // Made on the first call and returned unchanged by every later call.
    static WebKitWebContext* s_context = nullptr;
    if (s_context)
        return s_context;
    // No compositing: the web process needs far less memory and loads as fast.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    s_context = webkit_web_context_get_default();
    // The system allocator is the GUI process's alone: the web processes, started from here on,
    // keep WebKit's.
    if (ParvelEngineAllocatorChosen())
        unsetenv("Malloc");
    webkit_web_context_register_uri_scheme(s_context, kScheme, &OnSchemeRequest, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(s_context);
    // Marking the scheme CORS-enabled and secure lets the synchronous requests of the injected
    // script reach it from pages of other origins and from secure pages.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    // The shared context accepts every cookie, third-party ones included.
    webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(s_context),
                                            WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
    return s_context;
}

WebKitSettings* AfxNewWebSettings()
{
    WebKitSettings* settings = webkit_settings_new();
    // Pages open their windows from script, as they may in the Windows browser.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    // Acceleration is turned off here, alongside the compositing that is turned off in the
    // environment.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return settings;
}

WebKitUserContentManager* AfxGetUserContent()
{
    static WebKitUserContentManager* s_content = nullptr;
    if (s_content)
        return s_content;
    s_content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(kExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(s_content, script);
    // The manager keeps the script it was given, so this reference can go.
    webkit_user_script_unref(script);
    return s_content;
}
