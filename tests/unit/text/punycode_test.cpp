/*
 * Checks the encoding of Unicode labels at two levels: one label to bare Punycode, and a whole
 * UTF-8 hostname to its ASCII form. The label encoder takes code points and adds no "xn--"; the
 * hostname function splits at the dots and adds that prefix to the labels it encodes. Both answer
 * nullopt for input they cannot encode.
 */
#include "internal/text/punycode.h"

#include <gtest/gtest.h>

namespace ruvo::text {
namespace {

// ASCII characters come first in their own case, then a "-" if there were any, then the encoded
// rest: "bücher" gives "bcher", "-", "kva". A label of ASCII alone therefore still gains a final
// "-".
TEST(PunycodeEncode, MatchesTheSamplesOfRFC3492) {
  struct Case {
    const char* name;
    std::u32string label;
    const char* want;
  };
  const Case cases[] = {
      {"(A) Arabic",
       U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631"
       U"\u0628\u064A\u061F",
       "egbpdaj6bu4bxfgehfvwxn"},
      {"(B) Chinese (simplified)", U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587",
       "ihqwcrb4cv8a8dqg056pqjye"},
      {"(I) Russian",
       U"\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433"
       U"\u043E\u0432\u043E\u0440\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
       "b1abfaaepdrnnbgefbadotcwatmq2g4l"},
      {"(L) basic code points kept in their case", U"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F",
       "3B-ww4c5e180e575a65lsy2b"},
      {"(R) no basic code points", U"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067",
       "d9juau41awczczp"},
      {"(S) only basic code points", U"-> $1.00 <-", "-> $1.00 <--"},
      {"one letter outside ASCII", U"b\u00FCcher", "bcher-kva"},
      {"empty", U"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(punycodeEncode(c.label), std::optional<std::string>(c.want)) << c.name;
  }
}

TEST(PunycodeEncode, RefusesWhatOverflows) {
  // The largest code point after a run of small ones drives delta past 32 bits.
  std::u32string label(400, U'\u00E9');
  label += U'\U0010FFFF';
  // The length matters: RFC 3492 adds the gap between code points times the count handled plus
  // one. Here that is 1113877 * 70401, about 78 billion; with the first 400 letters alone, 1113877
  // * 401 would still fit 32 bits.
  label += std::u32string(70000, U'\u00E9');
  EXPECT_EQ(punycodeEncode(label), std::nullopt);
}

// An encoded label comes out in lower case ("Bücher" as "xn--bcher-kva"), while an ASCII label
// such as "Zone" keeps its case. A final dot stays, and a UTF-8 sequence cut short refuses the
// whole hostname.
TEST(AsciiHostname, EncodesOnlyTheLabelsOutsideASCII) {
  struct Case {
    const char* hostname;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"b\u00FCcher.zone.test", "xn--bcher-kva.zone.test"},
      {"B\u00FCcher.Zone.test", "xn--bcher-kva.Zone.test"},
      {"www.m\u00FCnchen.example", "www.xn--mnchen-3ya.example"},
      {"\u043F\u0440\u0438\u043C\u0435\u0440.\u0440\u0444", "xn--e1afmkfd.xn--p1ai"},
      {"www.zone.test", "www.zone.test"},
      {"b\u00FCcher.", "xn--bcher-kva."},
      {"", ""},
      {"bad\xC3.zone.test", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(asciiHostname(c.hostname), c.want) << c.hostname;
}

}  // namespace
}  // namespace ruvo::text
