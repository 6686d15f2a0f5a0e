// The start-up registration of the forms: the classes their form resources
// create besides the components (code converter, language controllers), the
// form classes, the disabled-glyph rules of the components that hold glyph
// buttons inside them, and the embedded form resources.
#pragma once

// The forms' start-up call: after RegisterStandardClasses and
// RegisterComponentClasses; calling it again is harmless.
void RegisterFormClasses();

// RegisterComponentClasses and RegisterFormClasses, for code that shows base
// forms (call it after RegisterStandardClasses; again is harmless).
void RegisterBaseFormClasses();
