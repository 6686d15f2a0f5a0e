// The report's server library run in the client: found in the server
// profile's library folders, kept current by the file updater, loaded, run
// through its controller and unloaded.
//
// Every way the run can fail leaves its reason in the form's message
// accumulators (the library, the folders, the loader's or the updater's
// text), so that the report layers can tell the user why nothing came out.

#include "forms/BaseGene.h"

#include <exception>

#include "kulr31/DLLBaseSvrCtrller.h"
#include "lib/ZUBDownLoadNewFileU.h"
#include "platform/com/OleCall.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/win/DynLib.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemInfo.h"

namespace {

// The one system version on which a server library stays loaded after its run.
constexpr char KeepLoadedVersion[] = "4.90.73010104";

AnsiString MessageOf(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

AnsiString FolderList(const std::vector<AnsiString>& folders) {
  if (folders.empty()) return "(none)";
  AnsiString text;
  for (const AnsiString& folder : folders) text += (text.empty() ? "" : ", ") + folder;
  return text;
}

// The outcome of the search: the library's path, or why there is none.
struct TLibrarySearch {
  AnsiString Path;
  AnsiString Failure;
};

// The first folder whose library the updater confirms; else the library
// fetched into the first "S_PKG" folder (or the first folder).
TLibrarySearch FindServerLibrary(const Variant& hostObject, const AnsiString& fileName,
                                 const std::vector<AnsiString>& folders) {
  TLibrarySearch search;
  if (folders.empty()) {
    search.Failure = "The report library " + fileName + " cannot be looked for: the server profile names no library folder.";
    return search;
  }
  auto describe = [&]() -> AnsiString {
    if (hostObject.IsEmpty() || hostObject.IsNull()) return AnsiString();
    return VarToStr(OleCall(hostObject, "GetFileList", {VarArrayOf({Variant(LowerCase(fileName))})}));
  };
  const AnsiString* preferred = nullptr;
  for (const AnsiString& folder : folders) {
    if (preferred == nullptr && Pos("S_PKG", UpperCase(folder)) != 0) preferred = &folder;
    const AnsiString path = folder + fileName;
    if (!FileExists(path)) continue;
    AnsiString ignored;
    if (UpdateFile(describe(), path, true, ignored)) {
      search.Path = path;
      return search;
    }
  }
  const AnsiString target = (preferred != nullptr ? *preferred : folders.front()) + fileName;
  AnsiString updaterError;
  if (UpdateFile(describe(), target, true, updaterError)) {
    search.Path = target;
    return search;
  }
  search.Failure = "The report library " + fileName + " could not be brought up to date in " + target +
                   " (library folders: " + FolderList(folders) + "): " + updaterError;
  return search;
}

// Runs the controller the library hands out, records what it reports and
// frees it; true when Execute returned without raising.
bool RunServerController(TfrmBaseGene& form, TGetSvrControllerProc create, const AnsiString& jobNumber, const AnsiString& jobKey,
                                       int32_t flag, const Variant& values, const AnsiString& database,
                                       const AnsiString& reportKind, const AnsiString& userId,
                                       const AnsiString& companyId, const AnsiString& extName) {
  TDLLBaseSvrController* controller = nullptr;
  try {
    controller = create();
  } catch (const std::exception& error) {
    form.RecordError("The report library's " + AnsiString(SVRLIB_ENTRY) + " failed: " + MessageOf(error));
    return false;
  } catch (...) {
    form.RecordError("The report library's " + AnsiString(SVRLIB_ENTRY) + " failed.");
    return false;
  }
  if (controller == nullptr) {
    form.RecordError("The report library's " + AnsiString(SVRLIB_ENTRY) + " returned no controller.");
    return false;
  }

  bool result = false;
  bool raised = false;
  try {
    Variant params;
    if (UpperCase(reportKind) == "B") {
      params = VarArrayOf({Variant(jobNumber), Variant(companyId), Variant(userId), values, Variant(database),
                           Variant(jobKey), Variant(form.FProductCode)});
    } else {
      params = VarArrayOf({Variant(jobNumber), Variant(extName), Variant(companyId), Variant(userId),
                           Variant(database), values, Variant(flag), Variant(UpperCase(reportKind)),
                           Variant(jobKey), Variant(form.FProductCode), Variant(int32_t{form.FConditionsBuilt ? 1 : 0}),
                           Variant(form.GetUICodePage())});
    }
    controller->Execute(params);
    result = true;
  } catch (const std::exception& error) {
    form.RecordError(MessageOf(error));
    raised = true;
  } catch (...) {
    form.RecordError("The report library failed with an error of unknown kind.");
    raised = true;
  }

  WideString text;
  try {
    controller->GetLastErrorText(text);
  } catch (...) {
    text.clear();  // no text of its own: what was recorded stays
  }
  const AnsiString errorText = WideToCodePage(CP_ACP, text);
  // An empty text clears the accumulators, except after a raise, whose
  // message must survive.
  if (!raised || !Trim(errorText).empty()) form.RecordError(errorText);
  delete controller;
  return result;
}

}  // namespace

bool TfrmBaseGene::RunServerLibrary(const AnsiString& jobNumber, const AnsiString& programCode,
                                    const AnsiString& jobKey, int32_t flag, const Variant& values,
                                    const AnsiString& database, const AnsiString& reportKind,
                                    const AnsiString&, const AnsiString& userId,
                                    const AnsiString& companyId, const AnsiString& extName) {
  Application().ProcessMessages();
  bool result = false;
  const AnsiString fileName = programCode + "S.DLL";
  std::vector<AnsiString> folders;
  try {
    TStringList list;
    THelmarIniS().GetWorkDLLPaths(list);
    // The path is the folder followed directly by the name.
    for (int i = 0; i < list.Count(); ++i)
      if (!list[i].empty()) folders.push_back(IncludeTrailingPathDelimiter(list[i]));

    const TLibrarySearch search = FindServerLibrary(FHostObject, fileName, folders);
    if (!search.Failure.empty()) {
      RecordError(search.Failure);
    } else if (HMODULE module = LoadLibrary(search.Path); module == nullptr) {
      if (!FileExists(search.Path))
        RecordError("The report library " + fileName + " is in none of the library folders (" +
                    FolderList(folders) + ") and the updater did not provide it.");
      else
        RecordError("The report library " + search.Path + " cannot be loaded: " + GetLastLoadError());
    } else {
      const auto create = GetProcAddressAs<TGetSvrControllerProc>(module, SVRLIB_ENTRY);
      if (create == nullptr) {
        RecordError("The report library " + search.Path + " does not export " + SVRLIB_ENTRY + ".");
      } else {
        result = RunServerController(*this, create, jobNumber, jobKey, flag, values, database, reportKind, userId,
                                     companyId, extName);
      }
      if (GetOSVersionText() != KeepLoadedVersion) FreeLibrary(module);
    }
  } catch (const std::exception& error) {
    // The profile, the host's file list or the updater failed.
    RecordError("The report library " + fileName + " cannot be run: " + MessageOf(error));
    result = false;
  }
  Application().ProcessMessages();
  return result;
}

