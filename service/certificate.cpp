/*
 * Keeps a key and a matching self-signed certificate as two PEM files in a folder. In returns the
 * existing pair if IsUsable accepts it; otherwise it generates a key, writes it, then signs and
 * writes a certificate for it. OpenSSL objects are held through Own, and failed steps of the
 * making go through Require, which throws.
 */
#include "service/certificate.h"

#include <memory>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "base/files.h"

namespace tobrin::service {
namespace {

constexpr long kYear = 365L * 24 * 3600;

template <class T>
std::shared_ptr<T> Own(T* object, void (*release)(T*)) {
  // A shared_ptr runs its deleter even on a null pointer; the OpenSSL release functions passed
  // here accept null.
  return {object, release};
}

void Require(bool succeeded) {
  if (!succeeded) throw IoError("The service's certificate could not be made.");
}

bool IsUsable(const Certificate& files) {
  const auto open = [](const std::filesystem::path& file) {
    return Own(BIO_new_file(file.c_str(), "r"), BIO_free_all);
  };
  const auto certificateText = open(files.file), keyText = open(files.keyFile);
  if (!certificateText || !keyText) return false;
  const auto certificate = Own(PEM_read_bio_X509(certificateText.get(), nullptr, nullptr, nullptr), X509_free);
  const auto key = Own(PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  // The null checks come first because the later calls need both objects. X509_cmp_current_time
  // returns 0 on error, so an unreadable date fails either comparison.
  return certificate && key && X509_check_private_key(certificate.get(), key.get()) &&
         X509_cmp_current_time(X509_get0_notBefore(certificate.get())) < 0 &&
         X509_cmp_current_time(X509_get0_notAfter(certificate.get())) > 0;
}

std::shared_ptr<X509> SelfSigned(EVP_PKEY* key) {
  auto owned = Own(X509_new(), X509_free);
  X509* certificate = owned.get();
  X509_NAME* name = X509_get_subject_name(certificate);
  const auto* title = reinterpret_cast<const unsigned char*>("Tobrin Nomwick local service");
  const auto address =
      Own(X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1"), X509_EXTENSION_free);
  // The start lies a year back, so a clock set back a little still finds the certificate valid.
  // Signing comes last because the signature covers all the fields set before it.
  Require(X509_set_version(certificate, X509_VERSION_3) && ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) &&
          X509_gmtime_adj(X509_getm_notBefore(certificate), -kYear) &&
          X509_gmtime_adj(X509_getm_notAfter(certificate), 10 * kYear) &&
          X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, title, -1, -1, 0) &&
          X509_set_issuer_name(certificate, name) && X509_add_ext(certificate, address.get(), -1) &&
          X509_set_pubkey(certificate, key) && X509_sign(certificate, key, EVP_sha256()));
  return owned;
}

void WritePem(const std::filesystem::path& file, auto write) {
  const auto memory = Own(BIO_new(BIO_s_mem()), BIO_free_all);
  Require(write(memory.get()));
  char* text = nullptr;
  const size_t length = BIO_get_mem_data(memory.get(), &text);
  // The text still belongs to the memory BIO, which must outlive this call.
  WriteFile(file, {text, length}, Durability::SurvivesCrash);
}

}  // namespace

Certificate Certificate::In(const std::filesystem::path& folder) {
  const Certificate files{folder / "certificate.pem", folder / "key.pem"};
  if (IsUsable(files)) return files;

  const auto key = Own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Require(key != nullptr);
  // If only the key gets written, it won't match an older certificate, so the next call makes both
  // again.
  WritePem(files.keyFile,
           [&](BIO* out) { return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  WritePem(files.file, [&](BIO* out) { return PEM_write_bio_X509(out, SelfSigned(key.get()).get()); });
  return files;
}

}  // namespace tobrin::service
