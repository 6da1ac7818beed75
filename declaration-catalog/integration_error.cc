/*
 * Verifies at build time that IntegrationErrorKind and the alternatives of
 * IntegrationError::Payload line up, and defines the function that drops an error. kind() casts
 * the variant's index straight to the enum, with no table between, so these assertions are what
 * keeps that cast right.
 */
#include "declaration-catalog/integration_error.h"

#include <type_traits>

namespace korvela::catalog {

namespace {

using E = IntegrationError;
using K = IntegrationErrorKind;

// Each kind's payload sits at the kind's number in the variant.
template <K kind, class Payload>
constexpr bool kAtItsNumber =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), E::Payload>, Payload>;

// Catches an alternative appended without a kind, which the lines below would not notice.
static_assert(std::variant_size_v<E::Payload> == 24);
static_assert(kAtItsNumber<K::Unspecified, E::Unspecified>);
static_assert(kAtItsNumber<K::MissingValue, E::MissingValue>);
static_assert(kAtItsNumber<K::BadValue, E::BadValue>);
static_assert(kAtItsNumber<K::Message, E::Message>);
static_assert(kAtItsNumber<K::Detailed, E::Detailed>);
// If TimedOut and Cancelled traded places in the variant alone, index 5 would be Cancelled and
// this line would stop the build.
static_assert(kAtItsNumber<K::TimedOut, E::TimedOut>);
static_assert(kAtItsNumber<K::Cancelled, E::Cancelled>);
static_assert(kAtItsNumber<K::ConnectionFailed, E::ConnectionFailed>);
static_assert(kAtItsNumber<K::UnusableAnswer, E::UnusableAnswer>);
static_assert(kAtItsNumber<K::TooLarge, E::TooLarge>);
static_assert(kAtItsNumber<K::MethodNotHandled, E::MethodNotHandled>);
static_assert(kAtItsNumber<K::Unauthorized, E::Unauthorized>);
static_assert(kAtItsNumber<K::Forbidden, E::Forbidden>);
static_assert(kAtItsNumber<K::RateLimited, E::RateLimited>);
static_assert(kAtItsNumber<K::Unavailable, E::Unavailable>);
static_assert(kAtItsNumber<K::ProviderMessage, E::ProviderMessage>);
static_assert(kAtItsNumber<K::InvalidFields, E::InvalidFields>);
static_assert(kAtItsNumber<K::Headers, E::Headers>);
static_assert(kAtItsNumber<K::Decode, E::Decode>);
static_assert(kAtItsNumber<K::Parameters, E::Parameters>);
static_assert(kAtItsNumber<K::Transport, E::Transport>);
static_assert(kAtItsNumber<K::Choices, E::Choices>);
static_assert(kAtItsNumber<K::FieldError, E::FieldError>);
static_assert(kAtItsNumber<K::Caller, E::Caller>);

}  // namespace

void release_integration_error(IntegrationError&& error) {
  // Binding an rvalue reference moves nothing; constructing this local takes the payload, and its
  // destructor frees it on return.
  IntegrationError dropped = std::move(error);
}

}  // namespace korvela::catalog
