#include "db/errornumbers.h"

#include "db/connection.h"

namespace db {

long long errorNumberForState(const QString& state, long long nativeNumber, bool connecting) {
    constexpr long long kServerLoginFailed = 18456;
    if (state.startsWith(QLatin1String("28")) || nativeNumber == kServerLoginFailed) return kLoginFailed;
    if (connecting || state.startsWith(QLatin1String("08")) || state == u"HYT01" || state == u"IM002" ||
        state == u"IM003")
        return KepError::kGeneralFailure;
    // The server's provider reports a deadlock's victim as its unspecified failure; the
    // keyed numbering object repeats its draw on it.
    if (state == u"40001") return KepError::kGeneralFailure;
    if (state.startsWith(QLatin1String("23"))) return KepError::kIntegrityViolation;
    if (state == u"HYT00") return kTimeoutExpired;
    return kCommandError;
}

}  // namespace db
