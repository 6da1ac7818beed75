/*
 * Reduces the credential a file names, or its absence, to the one-byte code kept in a catalog
 * entry; kBuiltInEntry is never among the results.
 */
#include "declaration-catalog/catalog_records.h"

namespace korvela::catalog {

std::uint8_t credential_code_of(std::optional<model::CredentialFile> credential) {
  if (!credential) return credential_code::kApiKey;
  switch (*credential) {
    case model::CredentialFile::api_key:
      return credential_code::kApiKey;
    case model::CredentialFile::instance_url_token:
      return credential_code::kInstanceUrlToken;
    case model::CredentialFile::instance_url_key_secret:
      return credential_code::kInstanceUrlKeySecret;
    case model::CredentialFile::fields:
      return credential_code::kFields;
  }
  // Reached only by a value outside the cases above.
  return credential_code::kApiKey;
}

}  // namespace korvela::catalog
