#include "uakm/viewer/request_guard.h"

#include <gtest/gtest.h>

namespace uakm::viewer {
namespace {

const std::string kToken(64, 'a');
// Same length as kToken but different in its last byte, so only a comparison that reaches every
// byte refuses it.
const std::string kOtherToken = std::string(63, 'a') + "b";
// A shorter run of the same byte: it is refused by the length check, before any byte is compared.
const std::string kTokenPrefix(10, 'a');

struct GuardCase {
  const char* what;
  RequestFacts facts;
  int status;
};

RequestFacts get(std::string_view host, std::optional<std::string_view> queryToken) {
  RequestFacts facts;
  facts.method = "GET";
  facts.host = host;
  facts.queryToken = queryToken;
  return facts;
}

RequestFacts post(std::optional<std::string_view> origin, std::optional<std::string_view> tokenHeader) {
  RequestFacts facts;
  facts.method = "POST";
  // Every POST goes to the right host, so its cases test only the Origin and the token header.
  facts.host = "127.0.0.1:8123";
  facts.origin = origin;
  facts.tokenHeader = tokenHeader;
  return facts;
}

RequestFacts withCookie(std::string_view cookie) {
  // There is no query token or header, so only the cookie can let this request through.
  RequestFacts facts = get("localhost:8123", std::nullopt);
  facts.cookie = cookie;
  return facts;
}

RequestFacts withMethod(std::string_view method) {
  // The token and host are valid, so any refusal of these requests can only come from the method,
  // as 405.
  RequestFacts facts = get("127.0.0.1:8123", kToken);
  facts.method = method;
  return facts;
}

class Guard : public testing::TestWithParam<GuardCase> {};

TEST_P(Guard, Decides) {
  const RequestGuard guard(kToken, 8123);
  EXPECT_EQ(guard.check(GetParam().facts).status, GetParam().status) << GetParam().what;
}

const std::string kCookie = "other=1; uakm_token_8123=" + kToken;
// The right token under the cookie name for port 8124 does not count for a guard on 8123.
const std::string kWrongCookie = "uakm_token_8124=" + kToken;

INSTANTIATE_TEST_SUITE_P(
    Cases, Guard,
    testing::Values(GuardCase{"token in the address", get("127.0.0.1:8123", kToken), 200},
                    GuardCase{"localhost", get("LocalHost:8123", kToken), 200},
                    GuardCase{"no token", get("127.0.0.1:8123", std::nullopt), 403},
                    GuardCase{"wrong token", get("127.0.0.1:8123", kOtherToken), 403},
                    GuardCase{"token prefix", get("127.0.0.1:8123", kTokenPrefix), 403},
                    GuardCase{"rebound name", get("evil.example:8123", kToken), 403},
                    GuardCase{"other port", get("127.0.0.1:8124", kToken), 403},
                    GuardCase{"no port", get("127.0.0.1", kToken), 403},
                    GuardCase{"no host", get("", kToken), 403},
                    GuardCase{"token in its cookie", withCookie(kCookie), 200},
                    GuardCase{"cookie of another port", withCookie(kWrongCookie), 403},
                    GuardCase{"post", post("http://127.0.0.1:8123", kToken), 200},
                    GuardCase{"post from localhost", post("http://localhost:8123", kToken), 200},
                    GuardCase{"post without origin", post(std::nullopt, kToken), 403},
                    GuardCase{"post from elsewhere", post("http://evil.example", kToken), 403},
                    GuardCase{"post from another port", post("http://127.0.0.1:8124", kToken), 403},
                    GuardCase{"post with a null origin", post("null", kToken), 403},
                    GuardCase{"post without the header", post("http://127.0.0.1:8123", std::nullopt), 403},
                    GuardCase{"put", withMethod("PUT"), 405},
                    GuardCase{"head", withMethod("HEAD"), 405}));

// A POST whose token comes only in the query and the cookie is refused, because for a POST only
// the header counts.
TEST(GuardOfPost, NeedsTheHeaderNotTheAddressOrCookie) {
  const RequestGuard guard(kToken, 8123);
  RequestFacts facts = post("http://127.0.0.1:8123", std::nullopt);
  facts.queryToken = kToken;
  facts.cookie = kCookie;
  EXPECT_EQ(guard.check(facts).status, 403);
}

TEST(NewToken, IsLongAndFresh) {
  const std::string first = newToken();
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Two calls in a row giving different tokens shows the digits are drawn afresh for each token.
  EXPECT_NE(first, newToken());
}

}  // namespace
}  // namespace uakm::viewer
