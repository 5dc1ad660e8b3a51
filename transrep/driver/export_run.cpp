/*
 * Runs one export from settings to finished report. Execute calls ReadRunSettings, Connect,
 * PrepareStatements, RunMainStatement and OpenReport in that order, stopping at the first exit
 * code, then ExportRows and Finish. Rows arrive in chunks. For each chunk, ReadChunkLookups
 * batches the continuation and stop-order reads. HandleRow then filters each row, completes its
 * data, sets its signature status, and either dumps it to files or hands it to the
 * TransactionWriter. The per-transaction statements all read boundTransNum_ when they execute, so
 * it is set before each one runs.
 */
#include "driver/export_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "compat/text1251.h"
#include "db/connection_string.h"
#include "decode/data_parts.h"
#include "decode/flag_masks.h"
#include "decode/pure_data.h"
#include "decode/reference_lookups.h"
#include "decode/security_codes.h"
#include "driver/dump_transaction.h"
#include "driver/exit_codes.h"
#include "driver/export_query.h"
#include "driver/program_paths.h"
#include "driver/row_fetcher.h"
#include "driver/signature_status.h"
#include "driver/transaction_filters.h"
#include "driver/version.h"
#include "evtrace.h"

namespace {

using transrep::db::kQueryTimeoutSeconds;
using transrep::db::TheDbConnection;
namespace decode = transrep::decode;
namespace report = transrep::report;

// Types whose stop-order links are written with StopOrderExtraInfo.
constexpr std::uint32_t kStopOrderFlags = 0x88002000;
// The report goes to its file in blocks of this size, one system call each.
constexpr std::size_t kReportFileBlock = 1 << 20;
// Rows of the main statement taken from the driver with one call, unless
// [TAVO_DB] FetchBlockRows says otherwise (1 reads them one by one).
constexpr int kFetchBlockRows = 1024;
// Room the signature adds to the report when it is signed.
constexpr std::int32_t kSignatureRoom = 1048576;

// The crypto dispatcher module and its settings file, which PrepareCrypto resolves through
// Library::MakeFullPath.
constexpr char kDispatcherModule[] = "CipherHub.dll";
constexpr char kCryptoSettingsFile[] = "tavocrypto.ini";

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string rather than an error.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The three per-transaction statements are created on the shared connection. rowsConnection_ stays
// unconnected until Connect.
ExportRun::ExportRun(const ExportRequest& request)
    : request_(request),
      ini_(request.iniFileName),
      settings_(request.settings),
      checkSign_(request.checkSign),
      signOutputFile_(request.signOutputFile),
      recordParts_(TheDbConnection(), kQueryTimeoutSeconds),
      pureDataParts_(TheDbConnection(), kQueryTimeoutSeconds),
      stopOrders_(TheDbConnection(), kQueryTimeoutSeconds) {}

int ExportRun::Execute() {
  // Each step returns nullopt to go on, or the exit code that ends the run.
  for (auto step : {&ExportRun::ReadRunSettings, &ExportRun::Connect, &ExportRun::PrepareStatements,
                    &ExportRun::RunMainStatement, &ExportRun::OpenReport}) {
    if (auto code = (this->*step)()) return *code;
  }
  // A failure while exporting rows still goes through Abort, so the report receives its footer and
  // is closed.
  if (auto code = ExportRows()) return Abort(*code);
  return Finish();
}

std::optional<int> ExportRun::ReadRunSettings() {
  // Any other Type, including a missing one, selects SQL Server's forms.
  postgres_ = ini_.ReadString("TAVO_DB", "Type", "") == "POSTGRES";
  // The value is lowercased first, so "EN" is accepted.
  language_ = compat::ToLowerCp1251(ini_.ReadString("General", "Language", "ru"));
  if (language_ != "ru" && language_ != "en") {
    devent(0, "Wrong transaction language was set. Valid are \"ru\", \"en\".\n");
    return kExitFailure;
  }
  stopOrderExtraInfo_ = ini_.ReadInt("General", "StopOrderExtraInfo", 0) != 0;
  // PrepareCrypto may clear both flags, and the later steps read the flags as it left them.
  if (checkSign_ || signOutputFile_) PrepareCrypto();
  ProbeSignFile();
  progressInterval_ = ini_.ReadInt("General", "DisplayTimeout", 60);
  // Values below 1 are raised to 1, and 1 makes RunMainStatement fetch rows one by one.
  fetchBlockRows_ = static_cast<std::size_t>(std::max(1, ini_.ReadInt("TAVO_DB", "FetchBlockRows", kFetchBlockRows)));
  return std::nullopt;
}

void ExportRun::PrepareCrypto() {
  std::string cryptoType;
  if (checkSign_) cryptoType = ini_.ReadString("SignSettings", "CryptoType", "");
  // When both are on, FileSignSettings' CryptoType wins, with SignSettings' value as its default.
  if (signOutputFile_) cryptoType = ini_.ReadString("FileSignSettings", "CryptoType", cryptoType);
  if (cryptoType.empty()) {
    devent(0, "Invalid crypto type [%s]", cryptoType.c_str());
  } else {
    std::string module = Library::MakeFullPath(kDispatcherModule);
    crypto_ = std::make_unique<transrep::signcheck::CCrypto>(module, cryptoType,
                                                              Library::MakeFullPath(kCryptoSettingsFile));
    char err[1024] = {};
    // Bit 2 asks for checking and bit 1 for signing. For example, both together give 3.
    int usage = (checkSign_ ? 2 : 0) | (signOutputFile_ ? 1 : 0);
    if (crypto_->Initialize(err, sizeof err, usage)) {
      devent(0, "Init crypto OK");
      return;
    }
    devent(0, "Error init crypto [%s]", module.c_str());
  }
  // The export goes on without signatures: the sign statuses say what was not
  // checked, and a report that was to be signed ends the run with a failure.
  checkSign_ = false;
  signOutputFile_ = false;
}

void ExportRun::ProbeSignFile() {
  if (!crypto_) return;
  // A check of the operator's sample signature warms the provider up; its verdict is not used.
  std::string sample = ReadWholeFile("sign.sgn");
  std::string errorText, serial, subject, issuer;
  crypto_->Check(0, sample.data(), static_cast<std::int32_t>(sample.size()), errorText, serial, subject, issuer);
}

std::optional<int> ExportRun::Connect() {
  transrep::db::ConnectionStringResult connection = transrep::db::BuildConnectionString(ini_);
  // BuildConnectionString can itself decide the exit code, for example for settings it rejects.
  if (connection.exitCode) return *connection.exitCode;
  std::string errorText;
  if (!TheDbConnection().Connect(connection.text, errorText)) {
    devent(0, "Error: %s", errorText.c_str());
    return kExitNoConnection;
  }
  // Without a second connection the rows are read between the lookups, as
  // one connection allows.
  if (!rowsConnection_.Connect(connection.text, errorText)) {
    // The failure is logged and does not end the run.
    devent(10, "The rows are read over the one connection: %s", errorText.c_str());
  }
  return std::nullopt;
}

transrep::db::CDbConnection& ExportRun::MainConnection() {
  return rowsConnection_.IsConnected() ? rowsConnection_ : TheDbConnection();
}

std::optional<int> ExportRun::PrepareStatements() {
  std::string errorText;
  auto prepare = [&](transrep::db::CDbStatement& statement, const char* sql) {
    // Each statement binds the address of boundTransNum_ as its one integer parameter. The value
    // at execution time therefore picks the transaction.
    return transrep::db::PrepareWithIntParam(statement, sql, errorText, &boundTransNum_);
  };
  if (prepare(recordParts_, decode::kRecordPartsSql) && prepare(pureDataParts_, decode::kPureDataPartsSql) &&
      prepare(stopOrders_, kStopOrderSql)) {
    return std::nullopt;
  }
  return kExitFailure;
}

std::optional<int> ExportRun::RunMainStatement() {
  BoundQuery query = BuildExportQuery(settings_, request_, postgres_);
  std::string errorText;
  main_.emplace(MainConnection(), kQueryTimeoutSeconds);
  // Block fetching needs the column types up front. A fetchBlockRows_ of 1 uses a plain execute.
  bool executed = fetchBlockRows_ > 1 ? main_->ExecDirectInBlocks(query.sql, errorText, query.params,
                                                                  MainStatementColumns(request_.baseStopOrder),
                                                                  fetchBlockRows_)
                                      : main_->ExecDirect(query.sql, errorText, query.params);
  if (!executed) {
    devent(0, "Error %s [%d]\n%s", query.sql.c_str(), 1059, errorText.c_str());
    return kExitFailure;
  }
  if (main_->IsEof()) {
    // An empty result that comes from a failed fetch or a lost connection is reported as a lost
    // connection, not as "No data".
    if (main_->FetchFailed() || MainConnection().IsLost()) return ConnectionLost();
    devent(0, "No data");
    return kExitNoData;
  }
  return std::nullopt;
}

std::optional<int> ExportRun::OpenReport() {
  devent(0, "Exporting...");
  // The report is opened only after the main statement has returned rows, so a run with no rows
  // creates no file.
  output_.emplace(
      report::CReportOutput::Open(compat::Cp1251ToUtf8(request_.outputFile), signOutputFile_, kReportFileBlock));
  if (!output_->IsOpen()) {
    devent(0, "Error %s [%d]\n%s", main_->SqlText().c_str(), 1074, output_->FailureText().c_str());
    return kExitReportNotCreated;
  }
  // The header goes first, so that a failing class query still leaves a well-formed (empty) report.
  settings_.flagFilterText = MakeFlagFilterText(request_);
  report_ = std::make_unique<report::CTransactionsReport>(*output_, settings_, GetVersionString());
  std::optional<ClassFilter> classFilter = LoadClassFilter(request_);
  if (!classFilter) return Abort(kExitFailure);
  classFilter_ = std::move(*classFilter);
  return std::nullopt;
}

std::optional<int> ExportRun::ExportRows() {
  TransactionWriter writer(*output_, request_.encodeNonChar, progressInterval_);
  std::optional<int> code = ReadRows(writer);
  count_ = writer.Finish();
  if (writer.Failed()) {
    devent(0, "Error write file %s: %s", request_.outputFile.c_str(), output_->FailureText().c_str());
    // When the writer failed before counting any transaction, the report counts as not created.
    // Otherwise the failure is general.
    return count_ == 0 ? kExitReportNotCreated : kExitFailure;
  }
  return code;
}

std::optional<int> ExportRun::ReadRows(TransactionWriter& writer) {
  RowFetcher fetcher(*main_, request_.baseStopOrder, fetchBlockRows_, &MainConnection() != &TheDbConnection());
  for (std::vector<::ExportRow> chunk = fetcher.Next(); !chunk.empty(); chunk = fetcher.Next()) {
    ReadChunkLookups(chunk);
    for (::ExportRow& r : chunk) {
      std::optional<int> code = HandleRow(r, writer);
      // A lost shared connection is reported before the row's own code, so lookup failures caused
      // by it end the run as a lost connection.
      if (TheDbConnection().IsLost()) return ConnectionLost();
      if (code) return code;
      // The writer's failure is left for ExportRows to log and turn into an exit code.
      if (writer.Failed()) return std::nullopt;
    }
  }
  // A fetch that fails looks like the end of the data, and would end the run
  // as if all had been exported.
  if (TheDbConnection().IsLost() || MainConnection().IsLost() || main_->FetchFailed()) return ConnectionLost();
  return std::nullopt;
}

void ExportRun::ReadChunkLookups(const std::vector<::ExportRow>& chunk) {
  std::vector<std::int32_t> continued, linked;
  for (const ::ExportRow& r : chunk) {
    // Data that reached the continuation length has further parts. Their transaction numbers are
    // collected so chunkLookups_ can read them for the whole chunk at once.
    if (r.transData.size() >= decode::kRecordContinuesFrom || r.pureHex.size() >= decode::kPureDataContinuesFrom) {
      continued.push_back(r.row.transNum);
    }
    if (NeedsStopOrderLinks(r)) linked.push_back(r.row.transNum);
  }
  chunkLookups_.Read(continued, linked);
}

bool ExportRun::NeedsStopOrderLinks(const ::ExportRow& r) const {
  if (!stopOrderExtraInfo_) return false;
  const decode::CTransDescription* description =
      decode::GetTransDescription(r.row.transType, r.row.sessionId, language_);
  // This is the same flag test GatherTransaction makes, so the links read here are the ones it
  // asks for.
  return description && (description->flags & kStopOrderFlags) != 0;
}

std::optional<int> ExportRun::HandleRow(::ExportRow& r, TransactionWriter& writer) {
  // The filters that need only the row and its description run first. Continuations are read only
  // for rows that pass them, and the sign, order and security filters follow on the completed
  // data.
  if (!PassesReplyFilter(request_.replyFilter, r.reply)) return std::nullopt;
  const decode::CTransDescription* description =
      decode::GetTransDescription(r.row.transType, r.row.sessionId, language_);
  if (!description || !classFilter_.Passes(description->classId)) return std::nullopt;
  const std::uint32_t flags = description->flags;
  // The damaged-data notice is logged at most once per run.
  if (decode::ReplaceMissingScales(flags, r.scales) && !damagedDataLogged_) {
    devent(0, "Wrong transaction data was found, data may be damaged or incomplete. Field formatting may be wrong.\n");
    damagedDataLogged_ = true;
  }
  std::string firm = decode::GetFirm(r.row.userId, description->classId);
  if (!PassesSetFilter(request_.firms, request_.excludeFirms, firm)) return std::nullopt;
  if (!PassesInfoTypeFilters(settings_, *description) || !PassesFlagFilters(request_, flags)) return std::nullopt;

  if (!ReadContinuations(r)) return kExitFailure;
  std::string pureData = decode::DecodeHex(r.pureHex);
  decode::PureDataParts parts = decode::SplitPureData(pureData);
  if (!PassesSignFilter(settings_, parts.isSigned)) return std::nullopt;
  // Signatures are verified only in export mode 1. In other modes the status is set without a
  // crypto object.
  bool checking = checkSign_ && request_.exportMode == 1;
  SetSignStatus(r, pureData, !parts.signature.empty(), checking ? crypto_.get() : nullptr);
  if (!PassesOrderNumberFilter(settings_, r.row.orderNum, flags)) return std::nullopt;
  if (!PassesSecurityFilters(request_, flags, decode::FindSecCode(*description, r.transData),
                             decode::FindCoSecCode(*description, r.transData))) {
    return std::nullopt;
  }
  // Rows of modes 2 and 3 go to their own files and are never added to the writer.
  if (request_.exportMode == 2 || request_.exportMode == 3) {
    if (DumpTransaction(request_.exportMode, request_.outputFile, r.row.transNum, *description, r.transData, pureData,
                        r.scales.scale, r.scales.coScale)) {
      return std::nullopt;
    }
    return kExitFailure;
  }
  return GatherTransaction(r, *description, std::move(pureData), std::move(parts.signature), writer);
}

bool ExportRun::ReadContinuations(::ExportRow& r) {
  const bool recordContinues = r.transData.size() >= decode::kRecordContinuesFrom;
  const bool pureDataContinues = r.pureHex.size() >= decode::kPureDataContinuesFrom;
  // A continuation already read for the chunk is used when present. Otherwise each part is read
  // with the prepared statements bound to this transaction.
  if (const decode::ContinuedData* read = chunkLookups_.Continuation(r.row.transNum)) {
    if (recordContinues) r.transData += read->record;
    if (pureDataContinues) r.pureHex += read->pureData;
    return true;
  }
  boundTransNum_ = r.row.transNum;
  return (!recordContinues || decode::ReadDataParts(recordParts_, r.transData)) &&
         (!pureDataContinues || decode::ReadDataParts(pureDataParts_, r.pureHex));
}

std::optional<int> ExportRun::GatherTransaction(::ExportRow& r, const decode::CTransDescription& description,
                                               std::string pureData, std::string signature,
                                               TransactionWriter& writer) {
  // Everything the element shows is read before any of it is written, so that
  // a failure leaves no half-written transaction in the report.
  ReadyTransaction t;
  t.description = &description;
  t.userInfo = request_.noUserInfo ? nullptr : chunkLookups_.UserInfoLine(r.row.userId);
  if (stopOrderExtraInfo_ && (description.flags & kStopOrderFlags) != 0) {
    t.stopOrder = StopOrderLinksOf(r.row.transNum);
    // An empty result means the links could not be read, and that ends the run.
    if (!t.stopOrder) return kExitFailure;
  }
  t.classData = decode::GetClassById(description.classId);
  // A lost connection is reported as a failure before a null class is taken for missing reference
  // data.
  if (TheDbConnection().IsLost()) return kExitFailure;
  if (!t.classData) {
    devent(0, "Error line: [%d] CClassData was nullptr", 1604);
    return kExitInvalidSettings;
  }
  // The row is moved only after every lookup has succeeded.
  t.row = std::move(r);
  t.pureData = std::move(pureData);
  t.signature = std::move(signature);
  writer.Add(std::move(t));
  return std::nullopt;
}

std::optional<StopOrderLinks> ExportRun::StopOrderLinksOf(std::int32_t transNum) {
  // Links read for the chunk are used first. Otherwise one query runs, bound to this transaction.
  if (std::optional<StopOrderLinks> read = chunkLookups_.Links(transNum)) return read;
  boundTransNum_ = transNum;
  return ReadStopOrderLinks(stopOrders_);
}

int ExportRun::ConnectionLost() {
  // The suffix appears only once the report exists, that is, after OpenReport.
  devent(0, "Error: the connection to the database was lost%s",
         report_ ? "; the report holds the transactions read before" : "");
  return kExitFailure;
}

int ExportRun::Abort(int code) {
  // Resetting report_ before closing the output lets the footer reach the file.
  report_.reset();  // the footer closes what was written
  if (output_) output_->Close();
  return code;
}

int ExportRun::CheckOutputWritten() {
  // Success needs both a clean close and every byte written.
  if (output_->Close() && output_->AllWritten()) return kExitDone;
  devent(0, "Error write file %s: %s", request_.outputFile.c_str(), output_->FailureText().c_str());
  return kExitFailure;
}

int ExportRun::Finish() {
  report_.reset();
  // With no transactions, the report file is removed and the run ends with kExitNoData, even
  // though its header was written.
  if (count_ == 0) {
    if (request_.exportMode == 1) devent(0, "No data\n");
    output_->Close();
    std::remove(compat::Cp1251ToUtf8(request_.outputFile).c_str());
    return kExitNoData;
  }
  devent(0, "Exported %d transaction(s)\n", count_);
  // A signed report skips CheckOutputWritten, because SignReport writes the file itself from the
  // memory image.
  if (signOutputFile_) return SignReport();
  int code = CheckOutputWritten();
  // The request asked for signing but signOutputFile_ was cleared, so PrepareCrypto failed. An
  // unsigned report then ends the run with a failure.
  if (code == kExitDone && request_.signOutputFile) {
    devent(0, "Error sign file %s\n", "the report is written unsigned: the crypto provider could not be prepared");
    return kExitFailure;
  }
  return code;
}

int ExportRun::SignReport() {
  output_->ShrinkToFit();
  std::string_view image = output_->MemoryImage();
  // The buffer holds the report plus kSignatureRoom. For example, a 2000-byte report asks for
  // 1050576 bytes.
  std::int32_t size = static_cast<std::int32_t>(image.size()) + kSignatureRoom;
  transrep::signcheck::CryptoBufferHolder holder(*crypto_, crypto_->AllocBuffer(size));
  if (!holder.Block()) {
    devent(0, "Error alloc memory\n");
    return kExitFailure;
  }
  // signedLength goes in as the buffer size and comes back as the length of the signed bytes that
  // are written.
  std::int32_t signedLength = size;
  std::string errorText;
  if (!crypto_->Sign(image.data(), static_cast<std::uint32_t>(image.size()), &holder.Block(), &signedLength,
                     errorText)) {
    devent(0, "Error sign file %s\n", errorText.c_str());
    return kExitFailure;
  }
  // The output file is opened again, and the signed bytes are written to it in one piece.
  report::CReportOutput signedFile = report::CReportOutput::Open(compat::Cp1251ToUtf8(request_.outputFile), false);
  if (!signedFile.IsOpen()) {
    devent(0, "Error open file %s\n", request_.outputFile.c_str());
    return kExitFailure;
  }
  signedFile.Write(std::string_view(static_cast<const char*>(holder.Block()), static_cast<size_t>(signedLength)));
  if (signedFile.Close() && signedFile.AllWritten()) return kExitDone;
  devent(0, "Error write file %s: %s", request_.outputFile.c_str(), signedFile.FailureText().c_str());
  return kExitFailure;
}
