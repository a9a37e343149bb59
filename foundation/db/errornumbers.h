#pragma once

#include <QString>

namespace db {

// The provider's error number for a failure reported with this SQLSTATE and native number,
// during connecting or on an open connection:
//   28xxx (or SQL Server's native 18456), a refused login   -> kLoginFailed
//   08xxx, HYT01, IM002, IM003, or anything while connecting -> KepError::kGeneralFailure
//   40001, chosen as a deadlock's victim                    -> KepError::kGeneralFailure
//   23xxx, a constraint violation                           -> KepError::kIntegrityViolation
//   HYT00, a statement that waited too long                 -> kTimeoutExpired
//   anything else, a statement the engine rejected          -> kCommandError
long long errorNumberForState(const QString& sqlState, long long nativeNumber, bool connecting);

}  // namespace db
