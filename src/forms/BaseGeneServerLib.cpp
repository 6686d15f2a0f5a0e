// The report's server library run in the client: found in the server
// profile's library folders, kept current by the file updater, loaded, run
// through its controller and unloaded.

#include "forms/BaseGene.h"

bool TfrmBaseGene::RunServerLibrary(const AnsiString&, const AnsiString&, const AnsiString&, int32_t,
                                    const Variant&, const AnsiString&, const AnsiString&,
                                    const AnsiString&, const AnsiString&, const AnsiString&,
                                    const AnsiString&) {
  return false;  // replaced by the library runner before this lands
}
