#pragma once
// Outcome codes of a file download and their texts.
#include <optional>
#include <string>

namespace Vantor::Web {

struct FileDownloaderStatusCode {
  static constexpr int Success = 0;
  static constexpr int UnknownError = 1;
  static constexpr int Timeout = 2;
  static constexpr int FileSaveFailed = 100;
  static constexpr int NoSpaceOnDisk = 101;
  static constexpr int FileAlreadyExist = 102;
  static constexpr int BadWebRequest = 400;
  static constexpr int WebRequestCanceled = 401;
  static constexpr int ServerError = 500;

  // The code's text; none for a code outside the table.
  static std::optional<std::string> GetMessage(int code);
  // Below 200 → 400; 200–299 → 0; 500–599 → 500; anything else → 400.
  static int AnalyzeHttpStatusCode(int httpStatus);
};

}  // namespace Vantor::Web
