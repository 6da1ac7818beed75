#pragma once

// One outgoing provider HTTP request, as the runtime builds it and the caller
// sends it. The record owns every text and its body; whoever receives it owns it.
//
// Once authentication has been applied a request may carry a secret, so the URL
// and every header name and value are SecretStrings (growth leaves no copy
// behind), and every text of the request, the body's JSON strings included, is
// overwritten with zeros before its memory is released: by release_provider_request,
// and by the destructor on any path that drops a request without it. Copies are
// requests of their own and are wiped alike.
//
//   auto request = provider.build_request("email_validation", input);
//   if (!request) return fail(std::move(request).error());
//   send(*request);
//   release_provider_request(std::move(request).value());

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declaration-model/enums.h"
#include "platform/json/value.h"
#include "platform/secret/secret_string.h"

namespace korvela::kit {

// The header that every request with a body carries, exactly then.
inline constexpr std::string_view kContentTypeHeader = "Content-Type";
inline constexpr std::string_view kJsonContentType = "application/json";

// A base URL with every trailing "/" removed, where a request's path is appended.
std::string_view without_trailing_slashes(std::string_view base_url);

struct ProviderHeader {
  platform::secret::SecretString name;
  platform::secret::SecretString value;
  friend bool operator==(const ProviderHeader&, const ProviderHeader&) = default;
};

struct ProviderRequest {
  ProviderRequest() = default;
  ProviderRequest(const ProviderRequest&) = default;
  ProviderRequest(ProviderRequest&&) noexcept = default;
  ProviderRequest& operator=(const ProviderRequest&) = default;
  ProviderRequest& operator=(ProviderRequest&&) noexcept = default;
  ~ProviderRequest();

  // Time allowed for the exchange; build_request leaves it absent.
  std::optional<std::uint64_t> timeout_ms;
  // The complete URL, exactly as sent.
  platform::secret::SecretString url;
  // In sending order; a list, never merged.
  std::vector<ProviderHeader> headers;
  // Sent as JSON; absent for a request without a body (never JSON null).
  std::optional<platform::json::Value> body;
  model::Verb verb = model::Verb::get;

  friend bool operator==(const ProviderRequest&, const ProviderRequest&) = default;
};

// Zeroes the URL, every header name and value and every JSON string of the body at
// any depth, and empties them. The header list, the body's shape (member names,
// numbers, booleans, nulls) and the other fields stay.
void wipe_request(ProviderRequest& request);

// Wipes the request, then frees it.
void release_provider_request(ProviderRequest&& request);

// Zeroes a buffer that holds a secret over its whole capacity, spare capacity
// first, then the text, empties it and frees it.
void release_secret_buffer(std::string&& buffer);
void release_secret_buffer(platform::secret::SecretString&& buffer);

}  // namespace korvela::kit
