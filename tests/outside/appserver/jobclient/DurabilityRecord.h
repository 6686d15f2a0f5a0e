// The job record the durability test's clients submit: a valid record whose
// environment element 12 carries the submission's marker, so the test can
// tell every stored record from every other and check it whole.
#pragma once

#include <string>

#include "platform/rtl/Variant.h"

inline Variant DurabilityRecord(const std::string& marker) {
  Variant env = VarArrayCreate({1, 14});
  env[1] = WideString(u"KULR31");
  env[2] = int32_t{14};
  env[3] = int32_t{2};
  env[4] = WideString(u"01");
  env[5] = WideString(u"\u7BA1\u7406");
  env[6] = WideString(u"ERP");
  env[7] = TDateTime(46367.5);
  env[8] = WideString(u"KULR31S.Class1");
  env[9] = WideString(u"R");
  env[10] = int32_t{0};
  env[11] = TDateTime(46367.5);
  env[12] = AnsiString(marker);
  env[13] = int32_t{1};
  env[14] = WideString(u"A");
  Variant texts = VarArrayCreate({1, 1});
  texts[1] = VarArrayOf({WideString(u"\u65E5\u671F"), WideString(u"sp01")});
  Variant values = VarArrayCreate({1, 1});
  values[1] = VarArrayOf({WideString(u"\x04"), WideString(u"20261201"), WideString(u"20261231")});
  return VarArrayOf({env, texts, values});
}
