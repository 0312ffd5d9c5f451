/*
 * Lays an unpacked picture out again, with a new width or palette, and records the new layout in
 * the folder's manifest. A change takes the folder's output lock and finds the manifest record for
 * the PNG. It refuses PNG or RAW files that were edited or left unfinished, and finishes a change
 * that was cut short. It then draws the new PNG, writes it beside the old one, rewrites the
 * manifest and moves the new PNG into place. changeAll does this for several pictures of one
 * folder with a single manifest write, previewPicture only prepares without the lock or any
 * writing, and keepEarlierLayout takes back a change cut short.
 */
#include "uakm/files/picture_change.h"

#include <map>
#include <system_error>

#include "platform/disk_flush.h"
#include "platform/file_system.h"
#include "platform/sha256.h"
#include "platform/system_error.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/file_state.h"
#include "uakm/files/output_lock.h"
#include "uakm/files/palette_loading.h"
#include "uakm/files/palette_search.h"
#include "uakm/files/picture_output.h"
#include "uakm/files/unfinished_files.h"
#include "uakm/files/unpacked_palettes.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest.h"
#include "uakm/utilities/injected_failure.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

// The text before a WHERE in --palette, as PaletteChoice::fromText reads it.
constexpr std::string_view kFoundPrefix = "found:";

struct ChosenPalette {
  std::optional<pictures::Palette> palette;  // none when refused
  PaletteSource source;
  std::string refusal;
};

// A palette found among the game's files is taken as `folder` holds it now,
// when it holds it: a recolour shows before it is packed.
ChosenPalette choosePalette(const fs::path& folder, const PaletteChoice& choice) {
  switch (choice.kind) {
    case PaletteChoice::Kind::grey: return {pictures::greyRamp(), {PaletteSource::Kind::grey, {}, true}, {}};
    case PaletteChoice::Kind::file: {
      const LoadedPalette loaded = loadPaletteFile(choice.value);
      if (!loaded.palette) return {std::nullopt, {}, loaded.error};
      return {loaded.palette, {PaletteSource::Kind::given, choice.value, true}, {}};
    }
    case PaletteChoice::Kind::found: break;
  }
  const PaletteSource source{PaletteSource::Kind::found, choice.value, true};
  if (const std::optional<UnpackedPalette> unpacked = unpackedPaletteAt(folder, choice.value)) {
    // Without colours the source is left empty and the refusal carries the reason.
    return {unpacked->colours, unpacked->colours ? source : PaletteSource{}, unpacked->refusal};
  }
  std::string error;
  const std::optional<FoundPalette> found = paletteAt(choice.value, error);
  if (!found) return {std::nullopt, {}, error};
  // The source records the WHERE that paletteAt returned.
  return {found->colours, {PaletteSource::Kind::found, found->where, true}, {}};
}

// The entry and member whose picture is `pictureFile`.
struct RecordPlace {
  ManifestEntry entry;
  std::size_t member = 0;
  ManifestMember read;
};

// A linear search of every entry and member; the first member whose picture file matches wins.
// readRecord calls it inside its ManifestError handler, so a damaged entry ends as a refusal.
std::optional<RecordPlace> findRecord(const Manifest& manifest, const std::string& pictureFile) {
  for (std::size_t e = 0; e < manifest.entries().size(); ++e) {
    const ManifestEntry& entry = manifest.entries()[e];
    const ManifestInput input = readManifestInput(entry.json, "inputs[" + std::to_string(e) + "]");
    for (std::size_t m = 0; m < input.members.size(); ++m) {
      const auto& picture = input.members[m].picture;
      // The entry is copied, so recordIn can change the copy and hand it to Manifest::put.
      if (picture && picture->file == pictureFile) return RecordPlace{entry, m, input.members[m]};
    }
  }
  return std::nullopt;
}

void removeFile(const fs::path& file) {
  std::error_code error;
  // The error is ignored: a file that is already gone is no failure here.
  fs::remove(file, error);
}

fs::path pendingOf(const fs::path& folder, const std::string& pictureFile) {
  return folder / pathFromUtf8(pendingPictureFile(pictureFile));
}

// The checks run in a fixed order, and the first that applies is returned. First a PNG edited over
// a waiting change, then an unfinished PNG, then an edited PNG; after that the RAW file must be
// readable, finished and unedited. An empty string lets the change go on.
std::string refusalOf(const fs::path& folder, const RecordPlace& place, const CheckedFile& png,
                      const std::set<std::string>& unfinished) {
  const std::string& pictureFile = place.read.picture->file;
  if (png.editedOverWaiting) return editedOverWaitingAdvice(folder, pictureFile);
  if (png.state == FileState::unfinished) {
    return "was being written by an unpack that did not finish; " + unfinishedAdvice(folder, place.entry.path(), true);
  }
  if (png.state == FileState::edited) {
    // A refusal that the check wrote itself replaces the general advice.
    if (!png.refusal.empty()) return png.refusal;
    return "edited since it was written; laying it out again would throw the edit away (pack it, or put it "
           "back as it was, first)";
  }
  const CheckedFile raw = checkMemberFile(folder, place.read, unfinished);
  const std::string& rawFile = place.read.file;
  if (!raw.bytes) return "its RAW file " + rawFile + " cannot be read: " + raw.refusal;
  if (raw.state == FileState::unfinished) {
    return "its RAW file " + rawFile + " was being written by an unpack that did not finish; " +
           unfinishedAdvice(folder, place.entry.path(), true);
  }
  if (raw.state == FileState::edited) return "its RAW file " + rawFile + " was edited since unpack (pack it first)";
  return {};
}

// Under the folder's lock, before a picture is changed: a change cut short
// whose new PNG waits is finished, and a waiting PNG that belongs to no
// record any more is removed. Returns why not, or nothing.
std::optional<std::string> settlePending(const fs::path& folder, const PictureRecord& record, const CheckedFile& png) {
  const fs::path pending = pendingOf(folder, record.file);
  if (png.state != FileState::waiting) {
    removeFile(pending);
    return std::nullopt;
  }
  const platform::IoStatus moved =
      platform::moveFileDurably(utf8FromPath(pending), utf8FromPath(folder / pathFromUtf8(record.file)));
  if (moved.ok()) return std::nullopt;
  return "a change of its layout that was cut short waits in " + utf8FromPath(pending) +
         " and cannot take its place: " + platform::failureReason(moved);
}

std::string ownPaletteRefusal(pictures::PalettePlace place) {
  return "it has a palette of its own (the " + std::string(place == pictures::PalettePlace::end ? "last" : "first") +
         " 768 bytes of its RAW file), which its picture is always drawn in; --palette cannot change it: edit the "
         "colours of the PNG's palette instead, and pack writes them back";
}

// The picture of `record` laid out again with `choice`; what is not chosen
// stays as recorded.
MadePicture laidOut(const fs::path& folder, const PictureRecord& record, const Bytes& raw,
                    const PictureChoice& choice) {
  MadePicture refused;
  pictures::PictureSize size = record.size;
  // With a palette inside the RAW file, only the width may change, and the pixel count excludes
  // the palette bytes that splitRaw takes off.
  if (record.ownPalette != pictures::PalettePlace::none) {
    if (choice.palette) {
      refused.error = ownPaletteRefusal(record.ownPalette);
      return refused;
    }
    const std::size_t pixels = pictures::splitRaw(raw, record.ownPalette).pixels.size();
    if (choice.width) size = pictures::sizeForWidth(*choice.width, pixels, pictures::SizeSource::given);
    return drawOwnPalettePicture(raw, size, record.ownPalette, record.file);
  }
  // Here every RAW byte is counted as a pixel for the new width.
  if (choice.width) size = pictures::sizeForWidth(*choice.width, raw.size(), pictures::SizeSource::given);
  pictures::Palette palette = record.palette;
  // A record without a palette source is described as a given palette.
  PaletteSource source = record.paletteSource.value_or(PaletteSource{PaletteSource::Kind::given, {}, false});
  if (choice.palette) {
    ChosenPalette chosen = choosePalette(folder, *choice.palette);
    if (!chosen.palette) {
      refused.error = "palette refused: " + chosen.refusal;
      return refused;
    }
    palette = *chosen.palette;
    source = chosen.source;
  }
  return drawPicture(raw, size, palette, source, record.file);
}

struct Prepared {
  PicturePreview preview;
  std::optional<Manifest> manifest;
  std::optional<RecordPlace> place;
  // Kept so that writePair can write back exactly the manifest it read when the move fails.
  Bytes manifestText;  // as read, to be put back when the change cannot be finished
};

Prepared readRecord(const fs::path& folder, const std::string& pictureFile, const std::string& shown) {
  Prepared prepared;
  // Sets the message and moves `prepared` out. Its place stays empty, which readers of this result
  // test.
  const auto refuse = [&](const std::string& why) {
    prepared.preview.message = shown + ": " + why;
    return std::move(prepared);
  };
  std::string error;
  std::optional<Bytes> manifestText = readWholeFile(folder / pathFromUtf8(kManifestName), error);
  if (!manifestText) return refuse("its manifest cannot be read: " + error);
  try {
    prepared.manifest = Manifest::parse(std::string_view(reinterpret_cast<const char*>(manifestText->data()),
                                                         manifestText->size()));
    prepared.place = findRecord(*prepared.manifest, pictureFile);
  } catch (const ManifestError& failure) {
    return refuse(std::string("its manifest is damaged: ") + failure.what());
  }
  // The manifest was read but no member's picture is this file.
  if (!prepared.place) return refuse("not a picture that " + utf8FromPath(folder / pathFromUtf8(kManifestName)) + " records");
  prepared.manifestText = std::move(*manifestText);
  return prepared;
}

// `settle`: under the folder's lock, a change cut short may be settled.
Prepared prepare(const fs::path& folder, const std::string& pictureFile, const PictureChoice& choice,
                 const std::string& shown, bool settle) {
  Prepared prepared = readRecord(folder, pictureFile, shown);
  if (!prepared.place) return prepared;
  // A refusal clears the place and leaves no PNG, so changeAll and writePairs skip this picture.
  const auto refuse = [&](const std::string& why) {
    prepared.place.reset();
    prepared.preview.message = shown + ": " + why;
    return std::move(prepared);
  };
  const PictureRecord& record = *prepared.place->read.picture;
  const std::set<std::string> unfinished = readUnfinishedFiles(folder);
  const CheckedFile png = checkPicture(folder, record, unfinished);
  if (std::string why = refusalOf(folder, *prepared.place, png, unfinished); !why.empty()) return refuse(why);
  // Files are settled only under the lock. previewPicture passes false and never moves or removes
  // anything.
  if (settle) {
    if (const auto failure = settlePending(folder, record, png)) return refuse(*failure);
  }
  const fs::path rawFile = folder / pathFromUtf8(prepared.place->read.file);
  // mayRead is optional. When set and it refuses the RAW path, the file is not read.
  if (choice.mayRead && !choice.mayRead(rawFile)) {
    return refuse("its RAW file " + prepared.place->read.file + " is a link out of the folder, which is not followed");
  }
  std::string error;
  const std::optional<Bytes> raw = readWholeFile(rawFile, error);
  if (!raw) return refuse("its RAW file " + prepared.place->read.file + " cannot be read: " + error);
  MadePicture made = laidOut(folder, record, *raw, choice);
  if (!made.png) return refuse(made.error);
  // A prepared picture holds the new PNG and its record, with no message.
  prepared.preview = {std::move(made.png), {}, std::move(made.record)};
  return prepared;
}

std::optional<std::string> writeManifest(const fs::path& folder, std::span<const std::uint8_t> text) {
  // Lets tests make the manifest write fail.
  if (isFailureInjectedAt("picture-manifest")) return "cannot write the manifest: injected failure";
  return writeWholeFile(folder / pathFromUtf8(kManifestName), text, true);
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The new PNG written beside the old one, its record set to replace the old.
std::optional<std::string> writeWaiting(const fs::path& folder, Prepared& prepared) {
  // The new record points at the one it replaces, so keepEdit can put the old layout back later.
  PictureRecord& record = *prepared.preview.record;
  PictureRecord replaced = *prepared.place->read.picture;
  record.replaces = std::make_shared<const PictureRecord>(std::move(replaced));
  const fs::path pending = pendingOf(folder, record.file);
  std::optional<std::string> failure;
  if (isFailureInjectedAt("picture-new")) failure = "injected failure";
  // On failure the partly written pending file is removed, so no stray PNG waits.
  if (!failure) failure = replaceWholeFile(pending, *prepared.preview.png);
  if (failure) {
    removeFile(pending);
    return "cannot write " + utf8FromPath(pending) + ": " + *failure;
  }
  // A failure injected here leaves the new PNG pending while the manifest still records the old
  // layout.
  throwIfInjectedHere("picture-new-written");
  return std::nullopt;
}

void recordIn(Manifest& manifest, const RecordPlace& place, const PictureRecord& record) {
  ManifestEntry entry = place.entry;
  // Only this member's picture record is replaced in the copied entry before it goes back into the
  // manifest.
  entry.json["members"][place.member]["picture"] = pictureRecordToJson(record);
  manifest.put(entry);
}

// The waiting PNG takes the old one's place; none, or why not.
std::optional<std::string> putInPlace(const fs::path& folder, const PictureRecord& record) {
  const fs::path png = folder / pathFromUtf8(record.file);
  const fs::path pending = pendingOf(folder, record.file);
  // An injected failure stands for an access-denied move.
  const platform::IoStatus moved = isFailureInjectedAt("picture-move")
                                       ? platform::IoStatus{platform::kAccessDenied, utf8FromPath(png), 0}
                                       : platform::moveFileDurably(utf8FromPath(pending), utf8FromPath(png));
  if (moved.ok()) return std::nullopt;
  return "cannot move " + utf8FromPath(pending) + " to " + utf8FromPath(png) + ": " + platform::failureReason(moved);
}

std::string stillWaiting(const fs::path& folder, const PictureRecord& record) {
  return "; the change waits in " + utf8FromPath(pendingOf(folder, record.file)) +
         ", and the next uakm picture of it finishes it";
}

// The new PNG waits beside the old one; the manifest that records it (and
// the record it replaces) is the moment of change; then the PNG takes its
// place. A failure on the way leaves the old pair: the manifest read is put
// back when the move fails. Killed after the manifest, the new PNG waits,
// and file_state.h takes it for the picture while the old one is in place.
std::optional<std::string> writePair(const fs::path& folder, Prepared& prepared) {
  // If the manifest cannot be written, the pending PNG is removed and the old pair stands.
  if (auto failure = writeWaiting(folder, prepared)) return failure;
  const PictureRecord& record = *prepared.preview.record;
  recordIn(*prepared.manifest, *prepared.place, record);
  if (const auto written = writeManifest(folder, bytesOf(prepared.manifest->serialise()))) {
    removeFile(pendingOf(folder, record.file));
    return written;
  }
  throwIfInjectedHere("picture-manifest-written");
  const std::optional<std::string> cannot = putInPlace(folder, record);
  if (!cannot) return std::nullopt;
  // After a failed move, the manifest as read is written back. If that also fails, the manifest
  // records the new layout with its PNG waiting, and the next change settles it. If it succeeds,
  // the pending file is removed.
  if (writeManifest(folder, prepared.manifestText)) return *cannot + stillWaiting(folder, record);
  removeFile(pendingOf(folder, record.file));
  return *cannot + "; the picture is left as it was";
}

std::string describe(const PictureRecord& record) {
  return sizeText(record.size) + ", palette " +
         (record.paletteSource ? paletteSourceText(*record.paletteSource) : std::string("as recorded"));
}

PictureChange change(const fs::path& folder, const std::string& pictureFile, const PictureChoice& choice,
                     const std::string& shown) {
  // One writer per folder: unpack, pack and uakm picture take turns.
  const OutputLock lock = lockOutputFolder(folder, utf8FromPath(folder));
  // Without the lock nothing is read or written.
  if (lock.refusal) return {false, shown + ": " + *lock.refusal, {}};
  Prepared prepared = prepare(folder, pictureFile, choice, shown, true);
  if (!prepared.preview.png) return {false, prepared.preview.message, {}};
  if (const auto failure = writePair(folder, prepared)) return {false, shown + ": " + *failure, {}};
  return {true, shown + ": " + describe(*prepared.preview.record), prepared.preview.record};
}

// As writePair for many pictures, with one manifest change for them all.
// A move that fails after it leaves that picture's change waiting, as a
// change cut short does: the others have taken their place already.
void writePairs(const fs::path& folder, std::vector<Prepared>& prepared, std::vector<PictureChange>& changes,
                const std::vector<std::string>& shown) {
  // Indices of the pictures whose new PNG was written and now waits for the shared manifest write.
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (!prepared[i].preview.png) continue;
    if (const auto failure = writeWaiting(folder, prepared[i])) {
      changes[i] = {false, shown[i] + ": " + *failure, {}};
    } else {
      waiting.push_back(i);
    }
  }
  if (waiting.empty()) return;
  // Under the lock the manifest is as every picture's preparation read it.
  Manifest& manifest = *prepared[waiting.front()].manifest;
  for (const std::size_t i : waiting) {
    const std::optional<RecordPlace> place = findRecord(manifest, prepared[i].preview.record->file);
    if (place) recordIn(manifest, *place, *prepared[i].preview.record);
  }
  const std::optional<std::string> failure = writeManifest(folder, bytesOf(manifest.serialise()));
  // One failed manifest write fails every waiting picture, and all their pending PNGs are removed.
  if (failure) {
    for (const std::size_t i : waiting) {
      removeFile(pendingOf(folder, prepared[i].preview.record->file));
      changes[i] = {false, shown[i] + ": " + *failure, {}};
    }
    return;
  }
  throwIfInjectedHere("picture-manifest-written");
  for (const std::size_t i : waiting) {
    const PictureRecord& record = *prepared[i].preview.record;
    // Once the manifest is written, a failed move cannot be undone for just this picture, so its
    // change is left waiting.
    if (const auto cannot = putInPlace(folder, record)) {
      changes[i] = {false, shown[i] + ": " + *cannot + stillWaiting(folder, record), {}};
    } else {
      changes[i] = {true, shown[i] + ": " + describe(record), record};
    }
  }
}

std::vector<PictureChange> changeAll(const fs::path& folder, const std::vector<std::string>& pictureFiles,
                                     const PictureChoice& choice, const std::vector<std::string>& shown) {
  std::vector<PictureChange> changes(pictureFiles.size());
  const OutputLock lock = lockOutputFolder(folder, utf8FromPath(folder));
  if (lock.refusal) {
    for (std::size_t i = 0; i < changes.size(); ++i) changes[i] = {false, shown[i] + ": " + *lock.refusal, {}};
    return changes;
  }
  std::vector<Prepared> prepared;
  for (std::size_t i = 0; i < pictureFiles.size(); ++i) {
    // Each picture is prepared and settled on its own. A refusal is recorded at once and keeps
    // that picture out of writePairs.
    prepared.push_back(prepare(folder, pictureFiles[i], choice, shown[i], true));
    if (!prepared.back().preview.png) changes[i] = {false, prepared.back().preview.message, {}};
  }
  writePairs(folder, prepared, changes, shown);
  return changes;
}

// The record a cut-short change replaced is put back, and the new PNG that
// waits is removed: an edit of the old PNG packs against its own layout.
PictureChange keepEdit(const fs::path& folder, const std::string& pictureFile, const std::string& shown) {
  const OutputLock lock = lockOutputFolder(folder, utf8FromPath(folder));
  if (lock.refusal) return {false, shown + ": " + *lock.refusal, {}};
  Prepared prepared = readRecord(folder, pictureFile, shown);
  if (!prepared.place) return {false, prepared.preview.message, {}};
  const PictureRecord& record = *prepared.place->read.picture;
  const CheckedFile png = checkPicture(folder, record, readUnfinishedFiles(folder));
  // Only a waiting change, or a PNG edited over one, has an earlier layout to return to.
  if (!png.editedOverWaiting && png.state != FileState::waiting) {
    return {false, shown + ": no change of its layout waits beside it; --keep-edit settles only a change that was cut short", {}};
  }
  // The record that the waiting change replaced becomes the member's record again.
  const PictureRecord earlier = *record.replaces;
  recordIn(*prepared.manifest, *prepared.place, earlier);
  if (const auto failure = writeManifest(folder, bytesOf(prepared.manifest->serialise()))) {
    return {false, shown + ": " + *failure, {}};
  }
  // The manifest is written first: if that fails, the pending PNG is kept along with the manifest
  // that records it.
  removeFile(pendingOf(folder, pictureFile));
  return {true, shown + ": back to " + describe(earlier) + "; the new layout that waited is removed", earlier};
}

// The nearest folder above `png` that holds a manifest.
std::optional<fs::path> manifestFolderOf(const fs::path& png) {
  std::error_code error;
  // The search starts from the folder of the absolute PNG path and goes up one folder at a time.
  // The error is ignored.
  fs::path folder = fs::absolute(png, error).parent_path();
  for (;;) {
    if (fs::exists(folder / pathFromUtf8(kManifestName), error)) return folder;
    // Stops at the root, where parent_path returns the folder itself.
    if (folder == folder.root_path() || folder.parent_path() == folder) return std::nullopt;
    folder = folder.parent_path();
  }
}

}  // namespace

PaletteChoice PaletteChoice::fromText(std::string_view text) {
  // Only the exact word "grey" picks the grey ramp. "found:game/DATA.AP:3" gives a found choice
  // with "game/DATA.AP:3", and any other text is a file path.
  if (text == "grey") return {Kind::grey, {}};
  if (text.starts_with(kFoundPrefix)) return {Kind::found, std::string(text.substr(kFoundPrefix.size()))};
  return {Kind::file, std::string(text)};
}

PictureChange changePicture(const fs::path& png, const PictureChoice& choice) {
  const std::string shown = utf8FromPath(png);
  const std::optional<fs::path> folder = manifestFolderOf(png);
  if (!folder) return {false, shown + ": no " + std::string(kManifestName) + " in the folders above it", {}};
  std::error_code error;
  // The picture's path relative to the manifest folder, with "/" separators, which is how
  // findRecord compares it.
  const fs::path inside = fs::absolute(png, error).lexically_relative(*folder);
  return change(*folder, genericUtf8FromPath(inside), choice, shown);
}

PictureChange changePicture(const fs::path& manifestFolder, const std::string& pictureFile,
                            const PictureChoice& choice) {
  return change(manifestFolder, pictureFile, choice, utf8FromPath(manifestFolder / pathFromUtf8(pictureFile)));
}

std::vector<PictureChange> changePictures(const fs::path& manifestFolder, const std::vector<std::string>& pictureFiles,
                                          const PictureChoice& choice) {
  std::vector<std::string> shown;
  for (const std::string& file : pictureFiles) shown.push_back(utf8FromPath(manifestFolder / pathFromUtf8(file)));
  return changeAll(manifestFolder, pictureFiles, choice, shown);
}

// Pictures are grouped by the folder whose manifest holds them. std::map orders the folders, and
// each folder is locked once. A lone picture goes through change, several through changeAll with
// one manifest write, and each result returns to its input's index.
std::vector<PictureChange> changePictures(const std::vector<fs::path>& pngs, const PictureChoice& choice) {
  std::vector<PictureChange> changes(pngs.size());
  std::map<fs::path, std::vector<std::size_t>> byFolder;
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    if (const std::optional<fs::path> folder = manifestFolderOf(pngs[i])) {
      byFolder[*folder].push_back(i);
    } else {
      changes[i] = {false, utf8FromPath(pngs[i]) + ": no " + std::string(kManifestName) + " in the folders above it", {}};
    }
  }
  for (const auto& [folder, indices] : byFolder) {
    std::vector<std::string> files;
    std::vector<std::string> shown;
    for (const std::size_t i : indices) {
      std::error_code error;
      files.push_back(genericUtf8FromPath(fs::absolute(pngs[i], error).lexically_relative(folder)));
      shown.push_back(utf8FromPath(pngs[i]));
    }
    if (indices.size() == 1) {
      changes[indices.front()] = change(folder, files.front(), choice, shown.front());
      continue;
    }
    std::vector<PictureChange> changed = changeAll(folder, files, choice, shown);
    for (std::size_t k = 0; k < indices.size(); ++k) changes[indices[k]] = std::move(changed[k]);
  }
  return changes;
}

PictureChange keepEarlierLayout(const fs::path& png) {
  const std::string shown = utf8FromPath(png);
  const std::optional<fs::path> folder = manifestFolderOf(png);
  if (!folder) return {false, shown + ": no " + std::string(kManifestName) + " in the folders above it", {}};
  std::error_code error;
  const fs::path inside = fs::absolute(png, error).lexically_relative(*folder);
  return keepEdit(*folder, genericUtf8FromPath(inside), shown);
}

PicturePreview previewPicture(const fs::path& manifestFolder, const std::string& pictureFile,
                              const PictureChoice& choice) {
  // With settle false and no lock, a preview never moves or removes a file.
  return prepare(manifestFolder, pictureFile, choice, utf8FromPath(manifestFolder / pathFromUtf8(pictureFile)), false)
      .preview;
}

}  // namespace uakm
