/*
 * Carries one download from its start to a finished cache entry, or to a failure with a status
 * code. StartDownload hooks the request to its downloader and makes it hold itself; OnSucceeded or
 * OnFailed later releases that hold, settles the files on disk, records the outcome and calls the
 * matching callback. The cache entry is a data file plus a meta file, and the meta exists only
 * while its file is in place. A request runs once, and one built by Finalised never runs.
 */
#include "framework/assets/AssetFileDownloadRequest.h"

#include <cerrno>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/AssetsCache.h"
#include "framework/assets/FileUtility.h"
#include "framework/core/Log.h"

namespace Vantor::Assets {

using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
constexpr LogType kLog{"Vantor.Assets", "AssetFileDownloadRequest"};
}

AssetFileDownloadRequest::AssetFileDownloadRequest(std::string url, std::string relativeSavePath, uint32_t version)
    : m_url(std::move(url)), m_relativeSavePath(std::move(relativeSavePath)), m_version(version) {}

std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Create(std::string url,
                                                                           std::string relativeSavePath,
                                                                           uint32_t version, int timeoutMs) {
  // The object must be owned by a shared_ptr, since StartDownload calls shared_from_this.
  auto r = std::make_shared<AssetFileDownloadRequest>(std::move(url), std::move(relativeSavePath), version);
  r->m_downloader = std::make_unique<Web::FileDownloadRequest>(r->m_url, r->m_relativeSavePath,
                                                               TargetDirectory::PersistentDataPath, timeoutMs);
  r->m_downloader->OverwriteIfExists = true;
  r->m_downloader->DispatchEventsInMainThread = true;
  return r;
}

std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Finalised(std::string url,
                                                                              std::string relativeSavePath,
                                                                              bool success, int statusCode,
                                                                              std::string error) {
  // No downloader is created here, so m_isDone has to be set: it makes StartDownload and
  // CancelDownload turn back before using one.
  auto r = std::make_shared<AssetFileDownloadRequest>(std::move(url), std::move(relativeSavePath), 0);
  r->m_error = std::move(error);
  if (success) r->m_downloadedFileLocation = r->DestinationPath();
  r->m_isDone = true;
  r->m_isSuccessful = success;
  r->m_statusCode = statusCode;
  return r;
}

std::string AssetFileDownloadRequest::Error() const {
  // An error recorded by this class wins over the downloader's, so a failed save after a good
  // transfer reports the save.
  if (!m_error.empty() || !m_downloader) return m_error;
  return m_downloader->Error();
}

std::string AssetFileDownloadRequest::DestinationPath() const {
  // The result changes on success, when OnSucceeded adds the extension to m_relativeSavePath.
  return FileUtility::GetGlobalPathToFile(m_relativeSavePath, TargetDirectory::PersistentDataPath);
}

void AssetFileDownloadRequest::StartDownload(ProgressCallback progress, Callback succeeded, Callback failed) {
  if (m_isDone) {
    Log::Error(VANTOR_SITE(kLog), "The download process has already been finalized.");
    return;
  }
  // m_started is never cleared, so a failed download needs a new request. A refused call drops its
  // callbacks without running them.
  if (m_started) {
    Log::Error(VANTOR_SITE(kLog), "The download process has already been started");
    return;
  }
  m_started = true;
  // A deliberate reference to itself; OnSucceeded and OnFailed break it by moving it out.
  m_self = shared_from_this();
  if (progress) m_downloader->DownloadProgressChangedTo().Subscribe(std::move(progress));
  m_succeeded = std::move(succeeded);
  m_failed = std::move(failed);
  // The request owns the downloader, so handlers holding a strong pointer would form a cycle that
  // outlasts the outcome.
  std::weak_ptr<AssetFileDownloadRequest> weak = weak_from_this();
  m_downloader->Succeded().Subscribe([weak] {
    if (auto self = weak.lock()) self->OnSucceeded();
  });
  m_downloader->Failed().Subscribe([weak] {
    if (auto self = weak.lock()) self->OnFailed();
  });
  // Comes last, so that the handlers are in place before any outcome can be raised.
  m_downloader->StartDownload();
}

void AssetFileDownloadRequest::CancelDownload() {
  // Does not finalise the request: IsDone stays false until one of the outcome handlers runs.
  if (m_downloader && !m_isDone) m_downloader->CancelDownload();
}

void AssetFileDownloadRequest::OnSucceeded() {
  auto self = std::move(m_self);  // alive until this returns
  const std::string base = m_relativeSavePath;
  std::string contentType = m_downloader->request().GetResponseHeader("Content-Type");
  std::string extension = ExtensionForContentType(contentType);
  if (!FileUtility::FileExists(base, TargetDirectory::PersistentDataPath)) {
    m_error = "Meta file cannot be created for non existing file: \"" + DestinationPath() + "\".";
    Log::Error(VANTOR_SITE(kLog), "Could not create meta file for asset '" + m_url + "' in version '" +
                                      std::to_string(m_version) + "'. The file might be corrupted.");
    // Finalise precedes the callback, so the callback sees the final state and status.
    Finalise(false, AssetsRequestStatusCode::ResourceSaveFailed);
    if (auto failed = std::move(m_failed)) failed(self);
    m_succeeded = nullptr;
    return;
  }
  // The older entry stops counting before its file is replaced.
  std::optional<AssetMetadata> older = AssetsCache::ReadMeta(base);
  // Deleting the meta first means an interruption during the move leaves a file without meta, not
  // an old meta describing new content.
  FileUtility::DeleteFile(AssetsCache::MetaPathOf(base), TargetDirectory::PersistentDataPath);
  // With no known extension the file already sits at its final path and no move is needed.
  bool placed =
      extension.empty() || FileUtility::MoveFile(base, base + extension, TargetDirectory::PersistentDataPath, true);
  // If the old entry was ".png" and the new one is ".jpg", the move did not overwrite the old
  // file, so it is removed here. An old entry without extension lived at the base itself, which
  // the download has already replaced.
  if (placed && older && older->fileExtension != extension && !older->fileExtension.empty())
    FileUtility::DeleteFile(base + older->fileExtension, TargetDirectory::PersistentDataPath);
  int writeError = 0;
  // When placing failed, WriteMeta is skipped and writeError stays 0, which gives
  // ResourceSaveFailed below.
  bool written = placed && AssetsCache::WriteMeta(base, {m_version, contentType, extension}, &writeError);
  if (!written) {
    m_error = placed ? "Meta file cannot be written for \"" + DestinationPath() + "\"."
                     : "Downloaded file cannot be moved into place: \"" + DestinationPath() + "\".";
    Log::Error(VANTOR_SITE(kLog), "Could not create meta file for asset '" + m_url + "' in version '" +
                                      std::to_string(m_version) + "'. The file might be corrupted.");
    // The old meta is already gone, so the entry cannot be restored and what remains of it is
    // removed.
    AssetsCache::DeleteEntry(base, true);
    // A full disk or an exhausted quota gets its own code, so callers can tell it from other save
    // failures.
    Finalise(false, writeError == ENOSPC || writeError == EDQUOT ? AssetsRequestStatusCode::NoSpaceOnDisk
                                                                 : AssetsRequestStatusCode::ResourceSaveFailed);
    if (auto failed = std::move(m_failed)) failed(self);
    m_succeeded = nullptr;
    return;
  }
  // Must come before DestinationPath, which builds the full path from this field: base "cars/red"
  // with ".png" becomes "cars/red.png".
  m_relativeSavePath = base + extension;
  m_downloadedFileLocation = DestinationPath();
  Finalise(true, AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(m_downloader->StatusCode()));
  // Drops the callback that will not run, releasing whatever it captured.
  m_failed = nullptr;
  if (auto succeeded = std::move(m_succeeded)) succeeded(self);
}

void AssetFileDownloadRequest::OnFailed() {
  auto self = std::move(m_self);
  // Nothing partial is ever left at the base (the transfer writes a side file), but a stray
  // file there that no meta vouches for goes; an older complete entry stays usable.
  const std::string& base = m_relativeSavePath;
  auto older = AssetsCache::ReadMeta(base);
  // An older entry without extension has its data at the base, so the base is kept. For one with
  // ".png" the data is at base + ".png", and a file at the bare base is a leftover.
  if (!older || !older->fileExtension.empty()) FileUtility::DeleteFile(base, TargetDirectory::PersistentDataPath);
  if (!older) AssetsCache::DeleteEntry(base, true);
  Finalise(false, AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(m_downloader->StatusCode()));
  if (auto failed = std::move(m_failed)) failed(self);
  m_succeeded = nullptr;
}

// Only records the outcome; the callers run the callbacks afterwards.
void AssetFileDownloadRequest::Finalise(bool success, int statusCode) {
  m_isDone = true;
  m_isSuccessful = success;
  m_statusCode = statusCode;
}

}  // namespace Vantor::Assets
