/*
 * Checks memberSource for each mix of an edited or untouched file and picture, and for members
 * that lack a picture record or a recorded file digest.
 */
#include "uakm/manifest/member_source.h"

#include <gtest/gtest.h>

namespace uakm {
namespace {

// Four different 64-character strings; memberSource only compares digests for equality, so each
// one only needs to differ from the others.
const std::string kFileAsUnpacked(64, 'a');
const std::string kFileEdited(64, 'b');
const std::string kPictureAsUnpacked(64, 'c');
const std::string kPictureEdited(64, 'd');

// A member as unpack recorded it, so passing one of the "Edited" strings plays a user's edit of
// the RAW file or of the PNG.
ManifestMember withPicture() {
  ManifestMember member;
  member.file = "title.raw";
  member.sha256 = kFileAsUnpacked;
  member.picture = PictureRecord{"title.png", kPictureAsUnpacked, {}, {}};
  return member;
}

struct Case {
  const char* what;
  std::string file;
  std::optional<std::string> picture;
  MemberSource source;
};

TEST(MemberSourceTest, TheEditedFileWinsAndTwoEditsConflict) {
  const Case cases[] = {
      {"nothing changed", kFileAsUnpacked, kPictureAsUnpacked, MemberSource::file},
      {"only the file changed", kFileEdited, kPictureAsUnpacked, MemberSource::file},
      {"only the picture changed", kFileAsUnpacked, kPictureEdited, MemberSource::picture},
      {"both changed", kFileEdited, kPictureEdited, MemberSource::conflict},
      {"the picture is gone", kFileAsUnpacked, std::nullopt, MemberSource::file},
      {"the picture is gone, the file changed", kFileEdited, std::nullopt, MemberSource::file},
  };
  // Each case's text is streamed into the failure message, so a failure names the row that
  // disagreed.
  for (const Case& c : cases) EXPECT_EQ(memberSource(withPicture(), c.file, c.picture), c.source) << c.what;
}

TEST(MemberSourceTest, WithoutAPictureRecordTheFileIsTheContent) {
  ManifestMember member = withPicture();
  // With no picture record, even a changed picture digest leaves the file as the source.
  member.picture.reset();
  EXPECT_EQ(memberSource(member, kFileAsUnpacked, kPictureEdited), MemberSource::file);
}

TEST(MemberSourceTest, AnAddedMemberWithAnEditedPictureConflicts) {
  ManifestMember member = withPicture();
  // With no recorded file digest, any file digest differs from it, so an edited picture conflicts
  // while an untouched one still leaves the file as the source.
  member.sha256.reset();
  EXPECT_EQ(memberSource(member, kFileAsUnpacked, kPictureEdited), MemberSource::conflict);
  EXPECT_EQ(memberSource(member, kFileAsUnpacked, kPictureAsUnpacked), MemberSource::file);
}

}  // namespace
}  // namespace uakm
