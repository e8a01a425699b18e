#pragma once
// Failures are exceptions, each carrying the system's own message (UTF-8).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fw {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& AMessage) : std::runtime_error(AMessage) {}
  const std::string Message() const { return what(); }
};

// Stops a run without a message: the host shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception("") {}
};
[[noreturn]] inline void Abort() { throw EAbort(); }

// The user gave the operation up.
class EnOperacaoCancelada : public Exception {
 public:
  explicit EnOperacaoCancelada(const std::string& AMessage = "Operação cancelada") : Exception(AMessage) {}
};

// A record refused at a field; the record stays in edit.
class EnField : public Exception {
 public:
  EnField(std::string AFieldName, const std::string& AMessage)
      : Exception(AMessage), FFieldName(std::move(AFieldName)) {}
  const std::string& FieldName() const { return FFieldName; }

 private:
  std::string FFieldName;
};

// A process parameter refused.
class EnParam : public Exception {
 public:
  EnParam(std::string AAlias, const std::string& AMessage) : Exception(AMessage), FAlias(std::move(AAlias)) {}
  const std::string& Alias() const { return FAlias; }

 private:
  std::string FAlias;
};

// A text that does not convert to the value asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A call made in the wrong state or with wrong arguments: a programming error with a clear text.
class EUsageError : public Exception {
 public:
  using Exception::Exception;
};

// Engine errors keep the engine's code (Firebird gdscode, PostgreSQL SQLSTATE) and the statement.
// The message says in the system's words what happened where the kind is known; Detail() is the
// engine's own full text (empty for failures the layer itself reports).
class EDatabaseError : public Exception {
 public:
  EDatabaseError(const std::string& AMessage, int64_t AGdsCode, std::string ASqlState, std::string AStatement,
                 std::string ADetail = {})
      : Exception(AMessage),
        FGdsCode(AGdsCode),
        FSqlState(std::move(ASqlState)),
        FStatement(std::move(AStatement)),
        FDetail(std::move(ADetail)) {}
  int64_t GdsCode() const { return FGdsCode; }
  const std::string& SqlState() const { return FSqlState; }
  const std::string& Statement() const { return FStatement; }
  const std::string& Detail() const { return FDetail; }

 private:
  int64_t FGdsCode;
  std::string FSqlState;
  std::string FStatement;
  std::string FDetail;
};

class EUniqueViolation : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};
class EForeignKeyViolation : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};
class EDeadlock : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};
class EConnectionLost : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};
// An embedded database file that another process holds open.
class EDatabaseInUse : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

}  // namespace fw
