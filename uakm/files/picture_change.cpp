#include "uakm/files/picture_change.h"

#include <system_error>

#include "platform/disk_flush.h"
#include "platform/file_system.h"
#include "platform/sha256.h"
#include "platform/system_error.h"
#include "uakm/files/input_reading.h"
#include "uakm/files/output_lock.h"
#include "uakm/files/palette_loading.h"
#include "uakm/files/palette_search.h"
#include "uakm/files/picture_output.h"
#include "uakm/files/whole_file_output.h"
#include "uakm/manifest/inside_path.h"
#include "uakm/manifest/manifest.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFoundPrefix = "found:";
constexpr std::string_view kPendingSuffix = kPendingPictureSuffix;

struct ChosenPalette {
  std::optional<pictures::Palette> palette;  // none when refused
  PaletteSource source;
  std::string refusal;
};

ChosenPalette choosePalette(const PaletteChoice& choice) {
  switch (choice.kind) {
    case PaletteChoice::Kind::grey: return {pictures::greyRamp(), {PaletteSource::Kind::grey, {}, true}, {}};
    case PaletteChoice::Kind::file: {
      const LoadedPalette loaded = loadPaletteFile(choice.value);
      if (!loaded.palette) return {std::nullopt, {}, loaded.error};
      return {loaded.palette, {PaletteSource::Kind::given, choice.value, true}, {}};
    }
    case PaletteChoice::Kind::found: break;
  }
  std::string error;
  const std::optional<FoundPalette> found = paletteAt(choice.value, error);
  if (!found) return {std::nullopt, {}, error};
  return {found->colours, {PaletteSource::Kind::found, found->where, true}, {}};
}

// The entry and member whose picture is `pictureFile`.
struct RecordPlace {
  ManifestEntry entry;
  std::size_t member = 0;
  ManifestMember read;
};

std::optional<RecordPlace> findRecord(const Manifest& manifest, const std::string& pictureFile) {
  for (std::size_t e = 0; e < manifest.entries().size(); ++e) {
    const ManifestEntry& entry = manifest.entries()[e];
    const ManifestInput input = readManifestInput(entry.json, "inputs[" + std::to_string(e) + "]");
    for (std::size_t m = 0; m < input.members.size(); ++m) {
      const auto& picture = input.members[m].picture;
      if (picture && picture->file == pictureFile) return RecordPlace{entry, m, input.members[m]};
    }
  }
  return std::nullopt;
}

std::optional<Bytes> readIfThere(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  std::string why;
  return readWholeFile(file, why);
}

// A change that was stopped after its manifest was written and before its
// PNG took its place is finished; one stopped before is undone.
void settlePending(const fs::path& png, const std::string& recordedSha256) {
  fs::path pending = png;
  pending += std::string(kPendingSuffix);
  const std::optional<Bytes> waiting = readIfThere(pending);
  if (!waiting) return;
  std::error_code error;
  if (platform::sha256Hex(*waiting) == recordedSha256 &&
      platform::moveFileDurably(utf8FromPath(pending), utf8FromPath(png)).ok()) {
    return;
  }
  fs::remove(pending, error);
}

struct Prepared {
  PicturePreview preview;
  std::optional<Manifest> manifest;
  std::optional<RecordPlace> place;
};

// `settle`: under the folder's lock, a change cut short may be settled.
Prepared prepare(const fs::path& folder, const std::string& pictureFile, const PictureChoice& choice,
                 const std::string& shown, bool settle) {
  Prepared prepared;
  const auto refuse = [&](const std::string& why) {
    prepared.preview.message = shown + ": " + why;
    return std::move(prepared);
  };
  std::string error;
  const std::optional<Bytes> manifestText = readWholeFile(folder / pathFromUtf8(kManifestName), error);
  if (!manifestText) return refuse("its manifest cannot be read: " + error);
  try {
    prepared.manifest = Manifest::parse(std::string_view(reinterpret_cast<const char*>(manifestText->data()),
                                                         manifestText->size()));
    prepared.place = findRecord(*prepared.manifest, pictureFile);
  } catch (const ManifestError& failure) {
    return refuse(std::string("its manifest is damaged: ") + failure.what());
  }
  if (!prepared.place) return refuse("not a picture that " + utf8FromPath(folder / pathFromUtf8(kManifestName)) + " records");
  const PictureRecord& record = *prepared.place->read.picture;
  const fs::path png = folder / pathFromUtf8(pictureFile);
  if (settle) settlePending(png, record.sha256);
  if (whyOutside(prepared.place->read.file)) return refuse("its RAW file leads outside the folder");
  if (const std::optional<Bytes> old = readIfThere(png); old && platform::sha256Hex(*old) != record.sha256) {
    return refuse("edited since it was written; laying it out again would throw the edit away (pack it, or put it "
                  "back as it was, first)");
  }
  const std::optional<Bytes> raw = readWholeFile(folder / pathFromUtf8(prepared.place->read.file), error);
  if (!raw) return refuse("its RAW file " + prepared.place->read.file + " cannot be read: " + error);
  if (prepared.place->read.sha256 && platform::sha256Hex(*raw) != *prepared.place->read.sha256) {
    return refuse("its RAW file " + prepared.place->read.file + " was edited since unpack (pack it first)");
  }
  pictures::PictureSize size = record.size;
  if (choice.width) size = pictures::sizeForWidth(*choice.width, raw->size(), pictures::SizeSource::given);
  pictures::Palette palette = record.palette;
  PaletteSource source = record.paletteSource.value_or(PaletteSource{PaletteSource::Kind::given, {}, false});
  if (choice.palette) {
    ChosenPalette chosen = choosePalette(*choice.palette);
    if (!chosen.palette) return refuse("palette refused: " + chosen.refusal);
    palette = *chosen.palette;
    source = chosen.source;
  }
  MadePicture made = drawPicture(*raw, size, palette, source, pictureFile);
  if (!made.png) return refuse(made.error);
  prepared.preview = {std::move(made.png), {}, std::move(made.record)};
  return prepared;
}

// The PNG waits beside the old one; the manifest that records it is the
// moment of change; then the PNG takes its place. Killed between, the next
// reader of the picture finds the pair settled by settlePending.
std::optional<std::string> writePair(const fs::path& folder, Prepared& prepared) {
  const PictureRecord& record = *prepared.preview.record;
  const fs::path png = folder / pathFromUtf8(record.file);
  fs::path pending = png;
  pending += std::string(kPendingSuffix);
  if (auto failure = replaceWholeFile(pending, *prepared.preview.png)) return "cannot write " + utf8FromPath(pending) + ": " + *failure;
  RecordPlace& place = *prepared.place;
  place.entry.json["members"][place.member]["picture"] = pictureRecordToJson(record);
  prepared.manifest->put(place.entry);
  const std::string text = prepared.manifest->serialise();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto failure = writeWholeFile(folder / pathFromUtf8(kManifestName), {bytes, text.size()}, true)) {
    std::error_code error;
    fs::remove(pending, error);
    return failure;
  }
  const platform::IoStatus moved = platform::moveFileDurably(utf8FromPath(pending), utf8FromPath(png));
  if (!moved.ok()) return "cannot move " + utf8FromPath(pending) + " to " + utf8FromPath(png) + ": " +
                          platform::failureReason(moved);
  return std::nullopt;
}

std::string describe(const PictureRecord& record) {
  return sizeText(record.size) + ", palette " +
         (record.paletteSource ? paletteSourceText(*record.paletteSource) : std::string("as recorded"));
}

PictureChange change(const fs::path& folder, const std::string& pictureFile, const PictureChoice& choice,
                     const std::string& shown) {
  // One writer per folder: unpack, pack and uakm picture take turns.
  const OutputLock lock = lockOutputFolder(folder, utf8FromPath(folder));
  if (lock.refusal) return {false, shown + ": " + *lock.refusal, {}};
  Prepared prepared = prepare(folder, pictureFile, choice, shown, true);
  if (!prepared.preview.png) return {false, prepared.preview.message, {}};
  if (const auto failure = writePair(folder, prepared)) return {false, shown + ": " + *failure, {}};
  return {true, shown + ": " + describe(*prepared.preview.record), prepared.preview.record};
}

// The nearest folder above `png` that holds a manifest.
std::optional<fs::path> manifestFolderOf(const fs::path& png) {
  std::error_code error;
  fs::path folder = fs::absolute(png, error).parent_path();
  for (;;) {
    if (fs::exists(folder / pathFromUtf8(kManifestName), error)) return folder;
    if (folder == folder.root_path() || folder.parent_path() == folder) return std::nullopt;
    folder = folder.parent_path();
  }
}

}  // namespace

PaletteChoice PaletteChoice::fromText(std::string_view text) {
  if (text == "grey") return {Kind::grey, {}};
  if (text.starts_with(kFoundPrefix)) return {Kind::found, std::string(text.substr(kFoundPrefix.size()))};
  return {Kind::file, std::string(text)};
}

PictureChange changePicture(const fs::path& png, const PictureChoice& choice) {
  const std::string shown = utf8FromPath(png);
  const std::optional<fs::path> folder = manifestFolderOf(png);
  if (!folder) return {false, shown + ": no " + std::string(kManifestName) + " in the folders above it", {}};
  std::error_code error;
  const fs::path inside = fs::absolute(png, error).lexically_relative(*folder);
  return change(*folder, genericUtf8FromPath(inside), choice, shown);
}

PictureChange changePicture(const fs::path& manifestFolder, const std::string& pictureFile,
                            const PictureChoice& choice) {
  return change(manifestFolder, pictureFile, choice, utf8FromPath(manifestFolder / pathFromUtf8(pictureFile)));
}

PicturePreview previewPicture(const fs::path& manifestFolder, const std::string& pictureFile,
                              const PictureChoice& choice) {
  return prepare(manifestFolder, pictureFile, choice, utf8FromPath(manifestFolder / pathFromUtf8(pictureFile)), false)
      .preview;
}

}  // namespace uakm
