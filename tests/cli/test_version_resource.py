"""Every Windows program carries a version resource with uakm's version."""
import pytest

from conftest import ON_WINDOWS_BUILD, program_path
from version_resource import assert_carries_version, printed_version

pytestmark = pytest.mark.skipif(not ON_WINDOWS_BUILD, reason="only Windows programs carry a version resource")


@pytest.mark.parametrize("program", ["lzw", "Murkle", "Tolvane", "uakm"])
def test_the_program_carries_the_version_that_uakm_prints(run, program):
    version = printed_version(run("uakm", "--version"))
    path = program_path(program)
    assert_carries_version(path.read_bytes(), path.name, version)
