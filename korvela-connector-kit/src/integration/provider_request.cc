#include "korvela-connector-kit/src/integration/provider_request.h"

#include <utility>

namespace korvela::kit {

namespace {

using platform::json::Value;

// Every JSON string of the value, at any depth; an explicit stack, so that no
// body is too deep to wipe.
void wipe_strings(Value& root) {
  std::vector<Value*> pending = {&root};
  while (!pending.empty()) {
    Value* value = pending.back();
    pending.pop_back();
    if (std::string* text = value->if_string()) {
      platform::secret::wipe(*text);
    } else if (platform::json::Array* elements = value->if_array()) {
      for (Value& element : *elements) pending.push_back(&element);
    } else if (platform::json::Object* members = value->if_object()) {
      for (platform::json::Member& member : *members) pending.push_back(&member.value);
    }
  }
}

}  // namespace

std::string_view without_trailing_slashes(std::string_view base_url) {
  while (base_url.ends_with('/')) base_url.remove_suffix(1);
  return base_url;
}

ProviderRequest::~ProviderRequest() { wipe_request(*this); }

void wipe_request(ProviderRequest& request) {
  // A SecretString's spare capacity never holds text: clearing zeroes what it
  // holds, and a grown or released buffer is zeroed by its allocator.
  request.url.clear();
  for (ProviderHeader& header : request.headers) {
    header.name.clear();
    header.value.clear();
  }
  if (request.body) wipe_strings(*request.body);
}

// Each wipes in place before the memory moves out to be freed: a move would copy
// a short text out of the object's own inline buffer and leave it there.

void release_provider_request(ProviderRequest&& request) {
  wipe_request(request);
  ProviderRequest released = std::move(request);
}

void release_secret_buffer(std::string&& buffer) {
  platform::secret::wipe(buffer.data() + buffer.size(), buffer.capacity() - buffer.size());
  platform::secret::wipe(buffer.data(), buffer.size());
  buffer.clear();
  std::string released = std::move(buffer);
}

void release_secret_buffer(platform::secret::SecretString&& buffer) {
  buffer.clear();
  platform::secret::SecretString released = std::move(buffer);
}

}  // namespace korvela::kit
