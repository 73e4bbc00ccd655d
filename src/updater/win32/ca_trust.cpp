/*
 * Checks a server's certificate against CA certificates from a PEM file, using the Windows
 * certificate functions. loadCaFile turns the file into a store in memory, which verifyServer
 * takes as its roots. That function builds a chain, requires its top to be in the store, judges
 * the remaining chain errors and last applies the SSL policy with the host name. A certificate
 * that is turned down gives Refused, while a Windows call that fails gives Unavailable.
 */
#include "updater/win32/ca_trust.hpp"

#include <winhttp.h>  // the SSL policy's flags

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/system_text.hpp"

namespace orvalen::win32 {
namespace {

// The chain context has to be given back to Windows; owning it through this deleter does so on
// each return of verifyServer.
struct ChainFree {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

}  // namespace

// Takes the codes the SSL policy reports. verifyServer also passes them in for its own findings,
// so both routes give the same wording.
std::string certificateProblem(HRESULT code, const std::wstring& host) {
  switch (code) {
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
    case TRUST_E_CERT_SIGNATURE:
      return "Zertifikat des Servers stammt von keiner vertrauenswürdigen Stelle";
    case CERT_E_CN_NO_MATCH:
      return "Zertifikat des Servers gilt nicht für " + narrow(host);
    case CERT_E_EXPIRED:
      return "Zertifikat des Servers ist abgelaufen oder noch nicht gültig";
    case CERT_E_REVOKED:
      return "Zertifikat des Servers wurde widerrufen";
    case CERT_E_WRONG_USAGE:
      return "Zertifikat des Servers ist nicht für Server bestimmt";
    default:
      return "Zertifikat des Servers nicht anerkannt: " + systemMessage(static_cast<DWORD>(code));
  }
}

Result<CertStore> loadCaFile(const std::string& path) {
  std::ifstream in(std::filesystem::path(widen(path)), std::ios::binary);
  if (!in) return Result<CertStore>::failure(ErrorKind::Io, "CA-Datei nicht lesbar: " + path);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  CertStore store(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
  if (!store)
    return Result<CertStore>::failure(ErrorKind::TooLarge, "kein Speicher für die CA-Datei");

  static constexpr std::string_view begin = "-----BEGIN CERTIFICATE-----";
  static constexpr std::string_view end = "-----END CERTIFICATE-----";
  int count = 0;
  for (std::size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at)) {
    const std::size_t stop = text.find(end, at);
    if (stop == std::string::npos) break;
    const std::string block = text.substr(at, stop + end.size() - at);
    // Moved on before decoding, because the continue below goes straight to the next search; with
    // the old position it would find the same block forever. Text between blocks is skipped, and a
    // begin marker without an end marker stops the loop.
    at = stop + end.size();
    DWORD size = 0;
    // Called without a buffer, this only reports the size needed. The second call fills the buffer
    // and sets size to the bytes written. A block that fails to decode or is not a certificate is
    // left out without failing the load.
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
      continue;
    }
    std::vector<BYTE> der(size);
    if (CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                             CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr) &&
        CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(), size,
                                         CERT_STORE_ADD_ALWAYS, nullptr)) {
      ++count;
    }
  }
  // One usable certificate is enough. With none, the store would be empty and verifyServer would
  // find no chain's top in it, so the file is reported here instead.
  if (count == 0)
    return Result<CertStore>::failure(ErrorKind::InvalidData,
                                      "keine Zertifikate in der CA-Datei: " + path);
  return store;
}

Status verifyServer(const CERT_CONTEXT& server, HCERTSTORE roots, const std::wstring& host) {
  // Reads the last error when it is called, so it has to follow the failing call with no other
  // Windows call in between.
  const auto failed = [] {
    return Status::failure(ErrorKind::Unavailable,
                           "Zertifikatsprüfung nicht möglich: " + systemMessage(GetLastError()));
  };
  // Built by the default engine with the file's certificates on offer, the chain must
  // then end in one of them. (An engine with the file as its exclusive root store would
  // say the same, but Wine's crypt32 refuses to create one.)
  CertStore offered(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  // The server certificate's own store can supply intermediates, the file's store the CAs. Being
  // in the collection only helps to build the chain and proves no trust; the lookup in roots below
  // decides that.
  if (!offered || !CertAddStoreToCollection(offered.get(), server.hCertStore, 0, 0) ||
      !CertAddStoreToCollection(offered.get(), roots, 0, 0)) {
    return failed();
  }
  // Asks for a chain fit for server authentication; a mismatch shows up later as the usage bit in
  // the trust status. The array is not const because the structure takes pointers to mutable
  // characters.
  char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
  char* usages[] = {serverAuth};
  CERT_CHAIN_PARA chainPara{};
  chainPara.cbSize = sizeof(chainPara);
  chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
  chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  const CERT_CHAIN_CONTEXT* rawChain = nullptr;
  if (!CertGetCertificateChain(nullptr, &server, nullptr, offered.get(), &chainPara, 0, nullptr,
                               &rawChain)) {
    return failed();
  }
  const Chain chain(rawChain);
  if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) {
    return Status::failure(ErrorKind::Refused, certificateProblem(CERT_E_CHAINING, host));
  }
  // Elements run from the server's certificate at index 0 up to the top: with server, intermediate
  // and root, the top is index 2. The check for zero elements above keeps the subtraction from
  // wrapping around.
  const CERT_SIMPLE_CHAIN& path = *chain->rgpChain[0];
  const CERT_CONTEXT* top = path.rgpElement[path.cElement - 1]->pCertContext;
  // This finds only the identical certificate, so another one that merely bears the same name does
  // not count.
  const CertContext fromFile(
      CertFindCertificateInStore(roots, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, top, nullptr));
  if (!fromFile)
    return Status::failure(ErrorKind::Refused, certificateProblem(CERT_E_UNTRUSTEDROOT, host));
  // The system need not know the file's CA, nor can it tell whether it was revoked; a
  // CA certificate from the file ends the chain even where it is not self-signed.
  const DWORD accepted = CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                         CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
  // These bits may be masked out only because the top was found in the file. An untrusted root
  // that is also out of date leaves just the time bit and is reported as expired. With several
  // errors the first test that matches picks the message, and bits without a test of their own get
  // the general one about the issuer.
  const DWORD errors = chain->TrustStatus.dwErrorStatus & ~accepted;
  if (errors & CERT_TRUST_IS_NOT_TIME_VALID) {
    return Status::failure(ErrorKind::Refused, certificateProblem(CERT_E_EXPIRED, host));
  }
  if (errors & CERT_TRUST_IS_REVOKED)
    return Status::failure(ErrorKind::Refused, certificateProblem(CERT_E_REVOKED, host));
  if (errors & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) {
    return Status::failure(ErrorKind::Refused, certificateProblem(CERT_E_WRONG_USAGE, host));
  }
  if (errors != 0)
    return Status::failure(ErrorKind::Refused, certificateProblem(TRUST_E_CERT_SIGNATURE, host));

  // The rest of the SSL policy, the host name above all; the root is settled above.
  std::wstring serverName = host;
  HTTPSPolicyCallbackData ssl{};
  ssl.cbStruct = sizeof(ssl);
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  // The field takes a mutable pointer, hence the copy of the host name, which has to live until
  // the policy call has returned.
  ssl.pwszServerName = serverName.data();
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof(policy);
  policy.dwFlags = CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS verdict{};
  verdict.cbSize = sizeof(verdict);
  // The return value only says whether the policy could be evaluated. The judgement itself is in
  // verdict.dwError, so a host name that does not match gives a true return here and is refused
  // below.
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &verdict)) {
    return failed();
  }
  if (verdict.dwError != 0) {
    return Status::failure(ErrorKind::Refused,
                           certificateProblem(static_cast<HRESULT>(verdict.dwError), host));
  }
  return success();
}

}  // namespace orvalen::win32
