// Whether GuardStandardOutput found the standard output closed: the systems' part of it.
#pragma once

namespace portable {

bool StandardOutputWasClosed();

}  // namespace portable
