// The browser's area is a window of ours; the WebBrowser control is in-place active in it,
// hosted by BrowserSite: its client site, in-place site and frame (no menus, no tool space), and
// the sink of its events (DWebBrowserEvents2) that also answers its ambient-property questions
// with "not set". Everything runs on the user-interface thread, in its single-threaded apartment.
#include "ui/win32/Win32WebBrowser.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "os/win32/WideText.h"
#include "ui/win32/Win32Peers.h"

namespace ui::win32 {

using os::win32::Narrow;
using os::win32::Widen;

bool DisplayedScheme(const std::string& address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string::npos) return true;
  if (colon == 1) return true;  // C:\page.htm
  std::string scheme = address.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  for (const char* shown : {"http", "https", "about", "file", "ftp", "res", "javascript"}) {
    if (scheme == shown) return true;
  }
  return false;
}

namespace {

constexpr const wchar_t* kBrowserClass = L"TelvixBrowser";

// A call the control refused, as the error report shows it: the system's text for the code.
[[noreturn]] void Refused(HRESULT hr) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) {
    char code[64];
    std::snprintf(code, sizeof code, "The web browser refused the call (error 0x%08lX)",
                  static_cast<unsigned long>(hr));
    throw std::runtime_error(code);
  }
  throw std::runtime_error(Narrow(message));
}

// A BSTR owned for the length of a call.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(text_); }
  BSTR Get() const { return text_; }
  BSTR* Out() { return &text_; }
  std::string Text() const { return text_ != nullptr ? Narrow(text_) : std::string(); }

 private:
  BSTR text_ = nullptr;
};

template <typename T>
void ReleaseInto(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

class BrowserPeer;

// The control's container. Counted by COM; the peer holds one reference and cuts the link to
// itself when it goes, so a late call from the control finds no peer and does nothing. COM's
// interfaces have no virtual destructors by design: the site deletes itself, as its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IDispatch {
 public:
  explicit BrowserSite(BrowserPeer* peer) : peer_(peer) {}
  void Detach() {
    peer_ = nullptr;
    ReleaseInto(active_);
  }
  IOleInPlaceActiveObject* ActiveObject() const { return active_; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else if (IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, DIID_DWebBrowserEvents2)) {
      *out = static_cast<IDispatch*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (the in-place site's and the frame's)
  STDMETHODIMP GetWindow(HWND* out) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return peer_ != nullptr ? S_OK : S_FALSE; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override {
    ReleaseInto(active_);
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }  // the area decides the size

  // IOleInPlaceUIWindow: no tool space to give.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override {
    return widths == nullptr ? S_OK : INPLACE_E_NOTOOLSPACE;
  }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) override {
    if (object != nullptr) object->AddRef();
    ReleaseInto(active_);
    active_ = object;
    return S_OK;
  }

  // IOleInPlaceFrame: no menus, no status line, no accelerators of the frame's own.
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the control's events; ambient properties are all left at their defaults.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override;

 private:
  ~BrowserSite() = default;

  ULONG references_ = 1;
  BrowserPeer* peer_;
  IOleInPlaceActiveObject* active_ = nullptr;  // the control, while it is UI-active
};
#pragma GCC diagnostic pop

class BrowserPeer : public IWebBrowserPeer, public Win32Peer {
 public:
  BrowserPeer(Win32Toolkit& toolkit, TWebBrowser& browser) : Win32Peer(toolkit, browser) {
    RegisterAreaClass(toolkit.Instance());
    area_ = CreateWindowExW(
        0, kBrowserClass, L"",
        WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (browser.Visible() ? WS_VISIBLE : 0),
        browser.Left(), browser.Top(), browser.Width(), browser.Height(), ParentWindow(browser),
        nullptr, toolkit.Instance(), nullptr);
    SetPeerOfWindow(area_, this);
  }
  ~BrowserPeer() override {
    ReleaseControl();
    SetPeerOfWindow(area_, nullptr);
    DestroyWindow(area_);
  }
  HWND Handle() const override { return area_; }

  void Changed(TProp what) override {
    if (what == TProp::Bounds) {
      MoveWindow(area_, control_.Left(), control_.Top(), control_.Width(), control_.Height(),
                 TRUE);  // the control follows on WM_SIZE
    } else if (what == TProp::Visible) {
      ShowWindow(area_, control_.Visible() ? SW_SHOWNOACTIVATE : SW_HIDE);
    } else if (what == TProp::Enabled) {
      EnableWindow(area_, control_.Enabled() ? TRUE : FALSE);
    }
  }

  void Navigate(const std::string& address) override {
    // The control would refuse such an address or ask the user about it: it goes to the handler
    // of its scheme directly, control or not.
    if (!DisplayedScheme(address)) {
      toolkit_.OpenExternal(address);
      return;
    }
    if (!MakeControl()) return;  // a blank area
    const Bstr url(Widen(address.empty() ? "about:blank" : address));
    VARIANT none;
    VariantInit(&none);
    const HRESULT hr = browser_->Navigate(url.Get(), &none, &none, &none, &none);
    if (FAILED(hr)) Refused(hr);
  }

  void Stop() override {
    if (browser_ == nullptr) return;
    const HRESULT hr = browser_->Stop();
    if (FAILED(hr)) Refused(hr);
  }

  // The area's size changed: the control takes all of it.
  void Resize() const {
    if (inPlace_ == nullptr) return;
    RECT r;
    GetClientRect(area_, &r);
    inPlace_->SetObjectRects(&r, &r);
  }

  // The control has gone, or the area is going: deactivated, closed, every reference given back.
  void ReleaseControl() {
    if (events_ != nullptr) {
      events_->Unadvise(cookie_);
      ReleaseInto(events_);
    }
    if (inPlace_ != nullptr) inPlace_->InPlaceDeactivate();
    if (object_ != nullptr) {
      object_->Close(OLECLOSE_NOSAVE);
      object_->SetClientSite(nullptr);
    }
    ReleaseInto(inPlace_);
    ReleaseInto(browser_);
    ReleaseInto(object_);
    if (site_ != nullptr) {
      site_->Detach();
      site_->Release();
      site_ = nullptr;
    }
    if (oleStarted_) OleUninitialize();
    oleStarted_ = false;
  }

  HWND Area() const { return area_; }
  IOleInPlaceActiveObject* ActiveObject() const {
    return site_ != nullptr ? site_->ActiveObject() : nullptr;
  }
  void BeforeNavigate(const std::string& address) { requested_ = address; }

  BrowserControlState State() const {
    BrowserControlState state;
    state.requested = requested_;
    if (inPlace_ != nullptr) inPlace_->GetWindow(&state.window);
    if (browser_ != nullptr) {
      Bstr location;
      if (SUCCEEDED(browser_->get_LocationURL(location.Out()))) state.location = location.Text();
    }
    return state;
  }

 private:
  static void RegisterAreaClass(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kBrowserClass, &existing) != FALSE) return;
    WNDCLASSEXW area{};
    area.cbSize = sizeof area;
    area.lpfnWndProc = &AreaProc;
    area.hInstance = instance;
    area.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    area.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));  // blank until a page
    area.lpszClassName = kBrowserClass;
    RegisterClassExW(&area);
  }

  static LRESULT CALLBACK AreaProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* peer = dynamic_cast<BrowserPeer*>(PeerOfWindow(window));
    if (peer != nullptr && message == WM_SIZE) peer->Resize();
    // Destroyed with its form's window: the control must not outlive the area it draws in.
    if (peer != nullptr && message == WM_DESTROY) peer->ReleaseControl();
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // The control, in-place active in the area; false (and no second try) where the system gives
  // none — no OLE on this thread, no such control installed.
  bool MakeControl() {
    if (browser_ != nullptr) return true;
    if (failed_) return false;
    failed_ = true;
    if (FAILED(OleInitialize(nullptr))) return false;  // e.g. a thread of the free-threaded kind
    oleStarted_ = true;
    site_ = new BrowserSite(this);
    RECT r;
    GetClientRect(area_, &r);
    IConnectionPointContainer* points = nullptr;
    bool made =
        SUCCEEDED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                   reinterpret_cast<void**>(&object_))) &&
        SUCCEEDED(object_->SetClientSite(static_cast<IOleClientSite*>(site_))) &&
        SUCCEEDED(object_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser_)));
    if (made) {
      // Its events come to the site; a control without them still shows pages.
      if (SUCCEEDED(object_->QueryInterface(IID_IConnectionPointContainer,
                                            reinterpret_cast<void**>(&points))) &&
          SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, &events_)) &&
          FAILED(events_->Advise(static_cast<IDispatch*>(site_), &cookie_))) {
        ReleaseInto(events_);
      }
      ReleaseInto(points);
      made = SUCCEEDED(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                       static_cast<IOleClientSite*>(site_), 0, area_, &r)) &&
             SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject,
                                               reinterpret_cast<void**>(&inPlace_)));
    }
    if (!made) {
      ReleaseControl();
      return false;
    }
    failed_ = false;
    Resize();
    return true;
  }

  HWND area_ = nullptr;
  BrowserSite* site_ = nullptr;
  IOleObject* object_ = nullptr;
  IWebBrowser2* browser_ = nullptr;
  IOleInPlaceObject* inPlace_ = nullptr;
  IConnectionPoint* events_ = nullptr;
  DWORD cookie_ = 0;
  bool oleStarted_ = false;
  bool failed_ = false;
  std::string requested_;
};

STDMETHODIMP BrowserSite::GetWindow(HWND* out) {
  if (out == nullptr) return E_POINTER;
  *out = peer_ != nullptr ? peer_->Area() : nullptr;
  return *out != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                           LPRECT position, LPRECT clip,
                                           LPOLEINPLACEFRAMEINFO info) {
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr ||
      info == nullptr) {
    return E_POINTER;
  }
  *document = nullptr;
  if (peer_ == nullptr) {
    *frame = nullptr;
    return E_FAIL;
  }
  *frame = static_cast<IOleInPlaceFrame*>(this);
  AddRef();
  GetClientRect(peer_->Area(), position);
  *clip = *position;
  info->fMDIApp = FALSE;
  info->hwndFrame = GetAncestor(peer_->Area(), GA_ROOT);  // the form
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

STDMETHODIMP BrowserSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT*) {
  if (id == DISPID_BEFORENAVIGATE2) {
    // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel), last first.
    if (peer_ != nullptr && params != nullptr && params->cArgs == 7) {
      const VARIANT* url = &params->rgvarg[5];
      if (url->vt == (VT_BYREF | VT_VARIANT) && url->pvarVal != nullptr) url = url->pvarVal;
      if (url->vt == VT_BSTR && url->bstrVal != nullptr)
        peer_->BeforeNavigate(Narrow(url->bstrVal));
    }
    return S_OK;
  }
  if (id < 0) return DISP_E_MEMBERNOTFOUND;  // an ambient property: not set
  return S_OK;                               // other events: nothing to do
}

BrowserPeer* BrowserPeerOf(HWND window) {
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    wchar_t name[32] = {};
    GetClassNameW(w, name, 32);
    if (lstrcmpW(name, kBrowserClass) == 0) return dynamic_cast<BrowserPeer*>(PeerOfWindow(w));
    if ((GetWindowLongW(w, GWL_STYLE) & WS_CHILD) == 0) break;  // a top-level window: not inside
  }
  return nullptr;
}

}  // namespace

bool DispatchBrowserKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  BrowserPeer* peer = BrowserPeerOf(msg.hwnd);
  if (peer == nullptr) return false;
  if (IOleInPlaceActiveObject* active = peer->ActiveObject()) {
    if (active->TranslateAccelerator(&msg) == S_OK) return true;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

BrowserControlState BrowserControlStateOf(const TWebBrowser& browser) {
  auto* peer = dynamic_cast<BrowserPeer*>(PeerOf(browser));
  return peer != nullptr ? peer->State() : BrowserControlState{};
}

std::unique_ptr<IWebBrowserPeer> MakeWebBrowserPeer(Win32Toolkit& toolkit, TWebBrowser& browser) {
  return std::make_unique<BrowserPeer>(toolkit, browser);
}

}  // namespace ui::win32
