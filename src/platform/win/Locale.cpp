#include "platform/win/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstring>

char LocaleDateSeparator() {
  // The user's LC_TIME, not whatever the process switched to.
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return '/';
  const char* picture = nl_langinfo_l(D_FMT, user);
  char separator = '/';
  for (const char* p = picture; p != nullptr && *p != '\0'; ++p) {
    if (*p == '%') {
      // A conversion, with its optional modifier.
      if (p[1] == 'E' || p[1] == 'O') ++p;
      if (p[1] != '\0') ++p;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80 && !std::isalnum(c) && !std::isspace(c)) separator = *p;
    break;
  }
  freelocale(user);
  return separator;
}
