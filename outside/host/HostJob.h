// The host's "job" command: the record of one job from the application
// server's store, as JSON, so that a person (or the demo) can read what a
// submission handed in. Texts are UTF-8: byte strings are decoded from code
// page 936, the store's.
#pragma once

#include <iosfwd>
#include <string>

#include "appserver/AppServerStore.h"

// The row as one JSON object:
//   {"job", "programme", "creator", "workstation", "status", "messages",
//    "created", "updated", "record"}
// with times as "YYYY-MM-DD hh:mm:ss" ("updated" null until reported) and
// the record's Variant as JSON: Empty and Null as null, numbers and
// Booleans as such, dates as times, texts as UTF-8 strings, arrays as arrays
// (a many-dimensional one flat, in storage order), objects as "<object>".
// Raises EStoreError when the record's bytes do not load.
std::string JobRecordJson(const TJobRow& row);

// The command: job NUMBER (one to eight digits) with KULR_REGISTRY naming the
// installation. Prints the JSON to out; a bad number, a missing store or job
// is written to err ("kulr31-host job: ..."). Returns 0 done, 1 no such job
// or the store cannot be read, 2 a bad command line.
int RunJobCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline constexpr char HostJobUsage[] =
    "  job NUMBER             print the stored record of a job as JSON (with\n"
    "                         KULR_REGISTRY naming the installation)\n";
