/*
 * Supplies the web view's start options as two hand-written COM objects: a custom scheme
 * registration, and an options object that holds it. The function at the end builds both and
 * returns the options with one reference; the web view then queries for the interfaces it knows
 * and reads the values through getters. Text and arrays that leave a getter are allocated with
 * CoTaskMemAlloc and belong to the caller, and objects leave with a reference added for the
 * caller.
 */
#include "shell/webview2/environment_options.hpp"

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace orvalen::webview2 {
namespace {

// A copy of `text` that the caller frees with CoTaskMemFree, as COM getters return.
HRESULT coTaskCopy(const std::wstring& text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // The terminator is included: "orvalen" has 7 characters, so 8 are copied, which is 16 bytes
  // with the 2-byte wchar_t of Windows.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// Reference counting shared by the two objects below; each owns itself.
template <class Self>
class RefCounted {
 public:
  ULONG addReference() { return ++references_; }
  ULONG releaseReference() {
    // The count is kept in a local because the object, and the member with it, may be gone by the
    // return.
    const ULONG left = --references_;
    // The temporary owner dies at the end of this statement and deletes the object as Self, its
    // real type, so no virtual destructor is needed.
    if (left == 0) std::unique_ptr<Self> last(static_cast<Self*>(this));
    return left;
  }

 private:
  // Starts at one for the creator, which is why new objects are adopted and not shared; sharing
  // would add a second reference that nobody releases.
  std::atomic<ULONG> references_ = 1;
};

// Describes one custom scheme to the web view: its name, the origins allowed to request it and how
// its addresses are treated. The name is fixed at construction, while the setters can replace the
// rest.
class SchemeRegistration final : public ICoreWebView2CustomSchemeRegistration,
                                 public RefCounted<SchemeRegistration> {
 public:
  SchemeRegistration(std::wstring scheme, std::wstring origin)
      : scheme_(std::move(scheme)), origins_{std::move(origin)} {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) ||
        IsEqualIID(iid, IID_ICoreWebView2CustomSchemeRegistration)) {
      *out = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
      // The pointer handed out counts as a reference of its own, which the caller must release.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return releaseReference(); }

  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    return coTaskCopy(scheme_, name);
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override {
    if (secure == nullptr) return E_POINTER;
    *secure = secure_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL secure) override {
    secure_ = secure;
    return S_OK;
  }
  // Gives out a block of pointers and a separate block for each string, all of which the caller
  // frees. The count rises only after a string has been copied, so it always equals the number of
  // filled entries.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    if (count == nullptr || origins == nullptr) return E_POINTER;
    *count = 0;
    *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(origins_.size() * sizeof(LPWSTR)));
    if (*origins == nullptr) return E_OUTOFMEMORY;
    for (const std::wstring& origin : origins_) {
      if (const HRESULT hr = coTaskCopy(origin, &(*origins)[*count]); FAILED(hr)) return hr;
      ++*count;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 count, LPCWSTR* origins) override {
    // A null list is accepted with a count of zero, which leaves no allowed origins.
    if (count > 0 && origins == nullptr) return E_POINTER;
    origins_.assign(origins, origins + count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* hasAuthority) override {
    if (hasAuthority == nullptr) return E_POINTER;
    *hasAuthority = hasAuthority_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL hasAuthority) override {
    hasAuthority_ = hasAuthority;
    return S_OK;
  }

 private:
  std::wstring scheme_;
  std::vector<std::wstring> origins_;
  // COM's BOOL is an int, so the type matches the getter's out parameter without a conversion.
  BOOL secure_ = TRUE;
  // "orvalen://localhost": the scheme's addresses name a host.
  BOOL hasAuthority_ = TRUE;
};

// Implements two separate option interfaces in one object. Both bases derive from IUnknown, and
// the single AddRef and Release below override the pair in each, so references taken through
// either interface share one count.
class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions,
                                 public ICoreWebView2EnvironmentOptions4,
                                 public RefCounted<EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(ComPtr<ICoreWebView2CustomSchemeRegistration> scheme)
      : schemes_{std::move(scheme)} {}

  // The two bases sit at different addresses inside the object, so each identifier needs its own
  // cast. IUnknown always answers with the first base, because COM compares that pointer to tell
  // whether two interfaces belong to the same object.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // Reached only after a match; the unknown case has already returned without adding a
    // reference.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return addReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return releaseReference(); }

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return coTaskCopy(arguments_, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    // Null is stored as empty text, since a wstring cannot be built from a null pointer. The
    // language and version setters do the same.
    arguments_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return coTaskCopy(language_, value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return coTaskCopy(targetVersion_, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    targetVersion_ = value != nullptr ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (allow == nullptr) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  // Reports success but stores nothing, so the getter above keeps answering FALSE whatever was
  // put.
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
    return S_OK;  // never: the page signs in with its own token
  }

  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    if (count == nullptr || registrations == nullptr) return E_POINTER;
    *registrations = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(schemes_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (*registrations == nullptr) return E_OUTOFMEMORY;
    *count = static_cast<UINT32>(schemes_.size());
    // Each temporary copy adds a reference, and release passes it to the caller without dropping
    // it. The list keeps its own, so a caller releasing its entries does not end the
    // registrations.
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
      (*registrations)[i] = ComPtr<ICoreWebView2CustomSchemeRegistration>(schemes_[i]).release();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 count, ICoreWebView2CustomSchemeRegistration** registrations) override {
    if (count > 0 && registrations == nullptr) return E_POINTER;
    schemes_.clear();
    for (UINT32 i = 0; i < count; ++i) {
      // The caller keeps its references, so share adds one for the list; adopt here would release
      // a reference that the list never owned.
      schemes_.push_back(ComPtr<ICoreWebView2CustomSchemeRegistration>::share(registrations[i]));
    }
    return S_OK;
  }

 private:
  std::wstring arguments_, language_;
  // Preset, unlike the two texts above, which start out empty; a put replaces it.
  std::wstring targetVersion_ = ORVALEN_WEBVIEW2_TARGET_VERSION;
  // Every entry holds one reference, so the registrations live at least as long as this object.
  std::vector<ComPtr<ICoreWebView2CustomSchemeRegistration>> schemes_;
};

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> applicationEnvironmentOptions(const std::wstring& scheme,
                                                                      const std::wstring& origin) {
  auto registration = std::make_unique<SchemeRegistration>(scheme, origin);
  // The unique_ptr gives up ownership and adopt takes over the initial reference, so the count
  // stays at one.
  auto registrationHeld =
      ComPtr<ICoreWebView2CustomSchemeRegistration>::adopt(registration.release());
  // Moving passes that reference into the options, which from then on keep the registration alive.
  auto options = std::make_unique<EnvironmentOptions>(std::move(registrationHeld));
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(options.release());
}

}  // namespace orvalen::webview2
