/*
 * Reads a text-file registry and answers read-only key and value queries against it.
 * TRegistryFile::Location picks the file, LoadFrom reads it, and Parse builds a list of keys, each
 * with its values in file order, merging sections that name the same key. TRegistry resolves a
 * caller's path against its root and open key, and loads a fresh snapshot on every open. It keeps
 * that snapshot alive while its key pointer points into it. Names stay UTF-8 inside, and TRegistry
 * converts from and to the system code page at its edges.
 */
#include "platform/win/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/win/FileRead.h"

namespace {

struct TRootName {
  HKEY Root;
  std::string_view Long;
  std::string_view Short;
};

// FindRoot accepts either spelling in any ASCII case, so "hkcu" and "HKEY_CURRENT_USER" pick the
// same root.
constexpr TRootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
};

// Names in the file are UTF-8, which has no trail bytes below 0x80: folding
// ASCII letters byte by byte is exact there.
bool SameName(std::string_view a, std::string_view b) { return SameText(a, b, CP_UTF8); }

// The form names are compared in: ASCII letters upper-cased, as SameName
// compares them.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return folded;
}

// MultiByteToWideChar returns 0 both for a malformed sequence and for zero-length input, so empty
// text is accepted before the call.
bool IsValidUtf8(std::string_view text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0) != 0;
}

// Components separated by "\", empty ones dropped, joined again.
std::string NormalizeKeyPath(std::string_view path) {
  std::string result;
  size_t start = 0;
  // Running while start <= size takes the last component, which has no trailing separator:
  // "\a\\b\" gives "a\b" and "" gives "". After the final component start is size + 1 and the loop
  // stops.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return result;
}

bool FindRoot(std::string_view name, HKEY& root) {
  for (const TRootName& r : kRoots) {
    if (SameName(name, r.Long) || SameName(name, r.Short)) {
      root = r.Root;
      return true;
    }
  }
  return false;
}

std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  return text;
}

class TParseError {
public:
  TParseError(const std::string& fileName, int line) : FFileName(fileName), FLine(line) {}
  [[noreturn]] void Raise(const std::string& problem, std::string_view text) const {
    throw EReadError(FFileName + ":" + std::to_string(FLine) + ": " + problem + ": " +
                     QuotedExcerpt(text));
  }

private:
  // A reference, not a copy: the object must not outlive the fileName it was built from, as in
  // Parse, where fileName outlives each line's error.
  const std::string& FFileName;
  int FLine;
};

// Values come out in the system code page, like every byte string here.
AnsiString ToSystem(std::string_view utf8) {
  return WideToCodePage(CP_ACP, Utf8ToWide(utf8));
}

std::string ToUtf8(std::string_view bytes) {
  return WideToUtf8(CodePageToWide(CP_ACP, bytes));
}

}  // namespace

// ---- TRegistryFile ----

std::string TRegistryFile::Location() {
  // The search order is KULR_REGISTRY, then an absolute XDG_CONFIG_HOME, then HOME, then the
  // effective user's password entry. An empty variable counts as unset.
  if (const char* file = std::getenv("KULR_REGISTRY"); file != nullptr && *file != '\0')
    return file;
  // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
    return std::string(config) + "/kulr31/registry.ini";
  std::string home;
  if (const char* value = std::getenv("HOME"); value != nullptr && *value != '\0') {
    home = value;
  } else {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
      home = found->pw_dir;
  }
  // With no home folder the empty name makes LoadFrom return an empty registry rather than fail.
  if (home.empty()) return std::string();
  return home + "/.config/kulr31/registry.ini";
}

std::shared_ptr<const TRegistryFile> TRegistryFile::Load() { return LoadFrom(Location()); }

std::shared_ptr<const TRegistryFile> TRegistryFile::LoadFrom(const std::string& fileName) {
  if (fileName.empty()) return std::make_shared<TRegistryFile>();
  std::string text;
  try {
    text = ReadFileLimited(fileName, "registry file");
  } catch (const EInOutError& e) {
    // No file is an empty registry; a file that is there but cannot be read
    // is an error, not a registry without keys.
    if (e.ErrorCode() == ENOENT || e.ErrorCode() == ENOTDIR) return std::make_shared<TRegistryFile>();
    // Any other read failure keeps its message but becomes EReadError, so callers catch one type
    // for every registry-file problem.
    throw EReadError(e.Message());
  }
  return Parse(text, fileName);
}

std::shared_ptr<const TRegistryFile> TRegistryFile::Parse(std::string_view text,
                                                          const std::string& fileName) {
  auto file = std::make_shared<TRegistryFile>();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Indexes by folded name, so that a file of many keys or values parses in
  // linear time: the key of a section, and every value name per key.
  std::unordered_map<std::string, size_t> keyIndex;
  std::unordered_set<std::string> valueNames;
  // Index into file->FKeys of the section last read; meaningful only once inSection is true.
  size_t current = 0;
  bool inSection = false;
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A last line without "\n" is still parsed, while a trailing "\n" leaves text empty and adds
    // no extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    const TParseError error(fileName, lineNumber);
    // A NUL would cut every name or path read from the line short.
    if (raw.find('\0') != std::string_view::npos) error.Raise("line holds a NUL byte", raw);
    if (!IsValidUtf8(raw)) error.Raise("text is not UTF-8", raw);
    const AnsiString line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;

    if (line[0] == '[') {
      if (line.back() != ']') error.Raise("section line without \"]\"", line);
      // The line is at least "[]" here, since a lone "[" was rejected above, so size - 2 cannot
      // wrap.
      std::string_view inner = std::string_view(line).substr(1, line.size() - 2);
      const size_t slash = inner.find('\\');
      HKEY root = 0;
      // With no "\" the whole inner text must be a root name, so "[HKLM]" names the root itself
      // with an empty path.
      if (!FindRoot(inner.substr(0, slash), root))
        error.Raise("section does not start with a root key such as HKEY_LOCAL_MACHINE", line);
      std::string path = NormalizeKeyPath(
          slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1));
      // The root number plus the folded path form the index key, so "[HKCU\Software]" and a later
      // "[hkey_current_user\SOFTWARE\]" reach one TKey whose values keep accumulating. Only the
      // first spelling of the path is stored.
      const auto [found, added] =
          keyIndex.try_emplace(std::to_string(root) + "\\" + FoldedName(path), file->FKeys.size());
      if (added) file->FKeys.push_back(TKey{root, std::move(path), {}});
      current = found->second;
      inSection = true;
      continue;
    }

    // The first "=" splits, so "a=b=c" gives name "a" and data "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
      error.Raise("line is neither a section, a comment nor name=value", line);
    if (!inSection) error.Raise("value before the first section", line);
    std::string name(Unquote(Trim(std::string_view(line).substr(0, equals))));
    // A quoted "@" also becomes the default value, because quotes are removed first.
    if (name == "@") name.clear();
    // Keyed by section index, so a value repeated in a later section of the same key is still
    // rejected, whatever its case.
    if (!valueNames.insert(std::to_string(current) + "=" + FoldedName(name)).second)
      error.Raise("value " + QuotedExcerpt(name) + " given twice in the key", line);
    std::string data(Unquote(Trim(std::string_view(line).substr(equals + 1))));
    file->FKeys[current].Values.push_back(TValue{std::move(name), std::move(data)});
  }
  return file;
}

// Linear scan with the same folding as Parse. Null for a key that exists only because a deeper
// section names it.
const TRegistryFile::TKey* TRegistryFile::FindKey(HKEY root, std::string_view path) const {
  const std::string wanted = NormalizeKeyPath(path);
  for (const TKey& key : FKeys)
    if (key.Root == root && SameName(key.Path, wanted)) return &key;
  return nullptr;
}

bool TRegistryFile::KeyExists(HKEY root, std::string_view path) const {
  const std::string wanted = NormalizeKeyPath(path);
  if (wanted.empty()) return true;  // a root always exists
  // Whole components must match: "Software" matches "Software\X" but not "SoftwareX", because the
  // character after the prefix must be "\".
  for (const TKey& key : FKeys) {
    if (key.Root != root || key.Path.size() < wanted.size()) continue;
    if (!SameName(std::string_view(key.Path).substr(0, wanted.size()), wanted)) continue;
    if (key.Path.size() == wanted.size() || key.Path[wanted.size()] == '\\') return true;
  }
  return false;
}

const TRegistryFile::TValue* TRegistryFile::FindValue(const TKey& key, std::string_view name) {
  for (const TValue& value : key.Values)
    if (SameName(value.Name, name)) return &value;
  return nullptr;
}

// ---- TRegistry ----

TRegistry::TRegistry() : TRegistry(HKEY_CURRENT_USER) {}

TRegistry::TRegistry(HKEY rootKey) : FRootKey(rootKey) {}

void TRegistry::SetRootKey(HKEY rootKey) {
  // The open path is relative to the old root, so a different root drops it, while the same root
  // keeps the key open.
  if (rootKey == FRootKey) return;
  CloseKey();
  FRootKey = rootKey;
}

std::string TRegistry::Resolve(std::string_view key) const {
  // Split after converting: in the system code page a trail byte may be 0x5C.
  const std::string utf8 = ToUtf8(key);
  // An absolute path, or nothing open, resolves from the root. When the open key is the root,
  // FPath is empty, and normalizing drops the leading "\".
  if (!FOpen || (!utf8.empty() && utf8[0] == '\\')) return NormalizeKeyPath(utf8);
  return NormalizeKeyPath(FPath + "\\" + utf8);
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  const std::string path = Resolve(key);
  // A fresh snapshot on each call. When the key is missing, the previous FFile, FKey and FPath
  // stay untouched.
  std::shared_ptr<const TRegistryFile> file = TRegistryFile::Load();
  if (!file->KeyExists(FRootKey, path)) return false;
  // FKey points into this snapshot's keys, so FFile is set first and held until CloseKey or the
  // next open to keep that pointer valid.
  FFile = std::move(file);
  FKey = FFile->FindKey(FRootKey, path);
  FPath = path;
  FOpen = true;
  return true;
}

bool TRegistry::KeyExists(std::string_view key) {
  return TRegistryFile::Load()->KeyExists(FRootKey, Resolve(key));
}

void TRegistry::CloseKey() {
  FKey = nullptr;
  FFile.reset();
  FPath.clear();
  FOpen = false;
}

AnsiString TRegistry::CurrentPath() const { return ToSystem(FPath); }

AnsiString TRegistry::ReadString(std::string_view name) const {
  // FKey is null both with nothing open and for a key implied only by a sub-key, so both read as
  // empty.
  if (FKey == nullptr) return AnsiString();
  const TRegistryFile::TValue* value = TRegistryFile::FindValue(*FKey, ToUtf8(name));
  return value != nullptr ? ToSystem(value->Data) : AnsiString();
}

bool TRegistry::ValueExists(std::string_view name) const {
  return FKey != nullptr && TRegistryFile::FindValue(*FKey, ToUtf8(name)) != nullptr;
}

std::vector<AnsiString> TRegistry::GetValueNames() const {
  std::vector<AnsiString> names;
  if (FKey != nullptr)
    for (const TRegistryFile::TValue& value : FKey->Values) names.push_back(ToSystem(value.Name));
  return names;
}

void TRegistry::GetValueNames(TStrings& strings) const {
  // Every name is converted before strings is cleared, so a failed conversion leaves its old
  // content in place.
  const std::vector<AnsiString> names = GetValueNames();
  TUpdateScope update(strings);
  strings.Clear();
  for (const AnsiString& name : names) strings.Add(name);
}
