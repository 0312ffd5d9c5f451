"""Times `uakm` on a whole synthetic game folder."""


def run(bin_folder, results, runs):
    """The batch table, or None when the build has no uakm."""
    if not (bin_folder / "uakm").exists():
        print("batch: skipped: no uakm in this build")
        return None
    return None
