#include "uakm/commands/picture_command.h"

#include "uakm/console/console_output.h"
#include "uakm/utilities/utf8_path.h"

namespace uakm {

int runPicture(const PictureOptions& options) {
  bool allChanged = true;
  for (const std::string& png : options.pngs) {
    const PictureChange change = options.keepEdit ? keepEarlierLayout(pathFromUtf8(png))
                                                  : changePicture(pathFromUtf8(png), options.choice);
    if (change.changed) {
      console().out(change.message);
    } else {
      console().err(change.message);
      allChanged = false;
    }
  }
  return allChanged ? 0 : 1;
}

}  // namespace uakm
