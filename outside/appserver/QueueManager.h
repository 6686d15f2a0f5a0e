// QueueManager: the queue manager "VivarIzivozuD.Class1", which a condition
// form creates for one design run to open the report of a job it has just
// registered. The manager checks the request against the job store, finds
// the job's report in the installation's report folder (<ServerPath>
// Reports/, named by the main table: program code + job number + job key +
// extension name, the text report ".txt" before the HTML page ".html"),
// hands it to the shell opener, records the request in the store's
// open_requests table with its result, and answers.
//
//   OpenReport([[job number, job key, user id, product code], user id, true])
//     0  the report was handed to the opener ("opened")
//     1  the argument does not have that shape, or the job number is not
//        letters and digits
//     2  there is no job of that number ("ERROR" included)
//     3  the key does not start with the first eight characters of the number
//     4  the job has no report in the report folder
//     5  the opener refused the report or could not be started
// ErrorDescript then says why (empty after 0).
#pragma once

#include <memory>
#include <span>

#include "appserver/AppServerStore.h"
#include "platform/com/DispatchObject.h"
#include "platform/env/ServerProgIds.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

inline constexpr int32_t orOpened = 0;
inline constexpr int32_t orBadArgument = 1;
inline constexpr int32_t orNoSuchJob = 2;
inline constexpr int32_t orWrongKey = 3;
inline constexpr int32_t orNoReport = 4;
inline constexpr int32_t orOpenFailed = 5;

class TQueueManager : public TDispatchObject {
public:
  // Opens a store of its own on the configured database.
  explicit TQueueManager(TAppServerConfig config);
  ~TQueueManager() override;

  int32_t OpenReport(std::span<Variant> args);
  // Why the last OpenReport did not answer 0.
  AnsiString ErrorDescript() const { return FLastError; }

  TAppServerStore& Store() { return *FStore; }

protected:
  const TDispatchTable& DispatchTable() const override;

private:
  // The report file of a job the store holds; raises EServerArgError.
  AnsiString FindReport(const TJobRow& job, const AnsiString& jobKey) const;

  std::unique_ptr<TAppServerStore> FStore;
  AnsiString FLastError;
};
