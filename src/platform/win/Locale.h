// The user locale's settings that the forms follow where the system code
// page asks for them.
#pragma once

// The user locale's date separator: the first character of its short date
// picture that is not part of a field, when that is one plain byte; "/"
// otherwise (no locale, a picture without one, a multibyte separator).
char LocaleDateSeparator();
