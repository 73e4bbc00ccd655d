#pragma once

#include <windows.h>

#include <wincrypt.h>  // needs windows.h first

#include <memory>
#include <string>

#include "core/result.hpp"

namespace orvalen::win32 {

struct CertStoreCloser {
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using CertStore = std::unique_ptr<void, CertStoreCloser>;

struct CertContextFree {
  void operator()(const CERT_CONTEXT* certificate) const {
    CertFreeCertificateContext(certificate);
  }
};
using CertContext = std::unique_ptr<const CERT_CONTEXT, CertContextFree>;

// The certificates of a PEM file, as the only roots a server's chain may end in.
Result<CertStore> loadCaFile(const std::string& path);

// Why a server's certificate is refused, for a chain policy error (CERT_E_...).
std::string certificateProblem(HRESULT code, const std::wstring& host);

// Whether `server` (with the intermediates it sent) chains up to one of `roots` and is
// valid for `host` now, whatever the system trusts; the text says why not.
Status verifyServer(const CERT_CONTEXT& server, HCERTSTORE roots, const std::wstring& host);

}  // namespace orvalen::win32
