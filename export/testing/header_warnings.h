// The warnings log_export gives on standard error for a Cabrillo log that
// lacks a header tag a sponsor needs, as tests expect them.
#pragma once

#include <string>

namespace contest_export::testing {

// log_export's warnings for a Cabrillo log run without --contest and
// without --category-operator, in the order it gives them.
inline const std::string kNoContestWarning =
    "log_export: warning: no CONTEST in the log's header, which a sponsor's robot needs; give "
    "--contest NAME\n";
inline const std::string kNoCategoryWarning =
    "log_export: warning: no CATEGORY-OPERATOR in the log's header, which a sponsor's robot "
    "needs; give --category-operator SINGLE-OP, MULTI-OP or CHECKLOG\n";

}  // namespace contest_export::testing
