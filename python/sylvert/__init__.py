# SPDX-License-Identifier: Apache-2.0
# The package sylvert: the extension sylvert._sylvert, its names re-exported.
from sylvert._sylvert import (Diagnostic, Result, __doc__, __version__, convert_file,
                              to_romanised, to_unicode)

__all__ = ["Diagnostic", "Result", "convert_file", "to_romanised", "to_unicode"]
