/*
 * Implements the scripted-answer queues and the call journal of THostScript, plus the helpers that
 * turn Variants into journal text. Each Script* call appends to its own queue under FLock, and the
 * matching Next* call takes from the front, so answers of one kind come back in the order they
 * were scripted. Record appends entries that Journal copies out and JournalText formats, all under
 * the same lock. DescribeVariant and DescribeVariantExcerpt render values recursively; the excerpt
 * stops inside arrays once its text reaches the limit.
 */
#include "host/HostScript.h"

#include <cctype>

#include "companydata/CompanyDb.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"

// ---- Scripted answers ----

void THostScript::ScriptDatePick(const AnsiString& answer) {
  // The check runs before the lock is taken, so a bad answer raises and leaves the queue
  // untouched; "" passes as a cancelled picker.
  if (!answer.empty() && !IsCompactDate(answer))
    throw EHostError("ScriptDatePick: '" + answer + "' is not a date \"YYYYMMDD\" (or \"\" for cancel)");
  std::lock_guard<std::mutex> guard(FLock);
  FDatePicks.push_back(answer);
}

void THostScript::ScriptLookup(const Variant& answer) {
  std::lock_guard<std::mutex> guard(FLock);
  // The value, not a reference to the caller's variable.
  FLookups.push_back(answer.Deref());
}

void THostScript::ScriptPhrase(const AnsiString& answer) {
  std::lock_guard<std::mutex> guard(FLock);
  FPhrases.push_back(answer);
}

namespace {
// Moves the front element out before popping it; an empty queue gives nullopt, which each Next*
// returns as "nothing scripted".
template <class T>
std::optional<T> PopFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}
}  // namespace

std::optional<AnsiString> THostScript::NextDatePick() {
  std::lock_guard<std::mutex> guard(FLock);
  return PopFront(FDatePicks);
}

std::optional<Variant> THostScript::NextLookup() {
  std::lock_guard<std::mutex> guard(FLock);
  return PopFront(FLookups);
}

void THostScript::ScriptSysInfo(const Variant& answer) {
  std::lock_guard<std::mutex> guard(FLock);
  FSysInfos.push_back(answer);
}

std::optional<Variant> THostScript::NextSysInfo() {
  std::lock_guard<std::mutex> guard(FLock);
  return PopFront(FSysInfos);
}

std::optional<AnsiString> THostScript::NextPhrase() {
  std::lock_guard<std::mutex> guard(FLock);
  return PopFront(FPhrases);
}

// One lock covers all four sizes, so the sum belongs to a single moment even while other threads
// script or take answers.
size_t THostScript::PendingCount() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FDatePicks.size() + FLookups.size() + FPhrases.size() + FSysInfos.size();
}

// ---- Journal ----

void THostScript::Record(AnsiString member, AnsiString arguments, AnsiString answer) {
  std::lock_guard<std::mutex> guard(FLock);
  FJournal.push_back({std::move(member), std::move(arguments), std::move(answer)});
}

// Returns a copy, so the caller can read it while other threads go on recording.
std::vector<THostJournalEntry> THostScript::Journal() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FJournal;
}

// For example, the entry {"CallHelp", "\"x\"", "ok"} becomes the line CallHelp("x") -> ok.
AnsiString THostScript::JournalText() const {
  std::lock_guard<std::mutex> guard(FLock);
  AnsiString text;
  for (const THostJournalEntry& e : FJournal)
    text += e.Member + "(" + e.Arguments + ") -> " + e.Answer + "\n";
  return text;
}

void THostScript::ClearJournal() {
  std::lock_guard<std::mutex> guard(FLock);
  FJournal.clear();
}

// ---- Helpers ----

AnsiString DescribeVariant(const Variant& value) {
  // Deref comes first, so a reference is described by what it refers to.
  const Variant& v = value.Deref();
  if (v.IsEmpty()) return "Empty";
  if (v.IsNull()) return "Null";
  if (const AnsiString* s = v.GetIf<AnsiString>()) return "\"" + *s + "\"";
  // The journal is for reading: a character 936 lacks shows as "?".
  if (const WideString* w = v.GetIf<WideString>())
    return "\"" + WideToCodePage(HostCodePage, *w) + "\"";
  if (v.GetIf<TDispatchRef>()) return "<object>";
  // Elements are described recursively, so nested arrays nest their brackets.
  if (const TVarArray* array = v.GetIf<TVarArray>()) {
    AnsiString text = "[";
    bool first = true;
    for (const Variant& element : array->Elements()) {
      if (!first) text += ", ";
      first = false;
      text += DescribeVariant(element);
    }
    return text + "]";
  }
  // Any other kind is shown by its AsString text.
  return v.AsString();
}

namespace {

// Appends the description of value to text, stopping in an array once text
// has reached limit bytes.
void AppendExcerpt(AnsiString& text, const Variant& value, size_t limit) {
  const Variant& v = value.Deref();
  const TVarArray* array = v.GetIf<TVarArray>();
  if (array == nullptr) {
    text += DescribeVariant(v);
    return;
  }
  text += "[";
  const size_t count = array->Elements().size();
  size_t shown = 0;
  for (const Variant& element : array->Elements()) {
    // The limit is checked before each element, so one element can carry the text past it. Nested
    // arrays check the same shared text. Example: with limit 10 and five elements "abcd", the
    // first two make the text 15 bytes long, and the result is ["abcd", "abcd"... (3 of 5
    // elements)].
    if (text.size() >= limit) {
      text += "... (" + std::to_string(count - shown) + " of " + std::to_string(count) + " elements)";
      break;
    }
    if (shown > 0) text += ", ";
    AppendExcerpt(text, element, limit);
    ++shown;
  }
  text += "]";
}

}  // namespace

AnsiString DescribeVariantExcerpt(const Variant& value, size_t limit) {
  AnsiString text;
  AppendExcerpt(text, value, limit);
  return text;
}

bool IsCompactDate(const AnsiString& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  int year = std::stoi(text.substr(0, 4));
  int month = std::stoi(text.substr(4, 2));
  int day = std::stoi(text.substr(6, 2));
  TDateTime date;
  // A year of 0000 is refused by year >= 1; TryEncodeDate refuses impossible days such as month 13
  // or day 30 of month 02.
  return year >= 1 && TryEncodeDate(year, month, day, date);
}
