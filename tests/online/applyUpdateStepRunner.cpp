// The administrator step of an update as the program runs it, trusting the key the tests sign
// with (Base64 in SORVANE_TEST_UPDATE_KEY) in place of the vendor's.
#include "online/updateInstallation.h"

int main(int argc, char* argv[])
{
  return online::applyUpdateStep(argc, argv,
                                 QByteArray::fromBase64(qgetenv("SORVANE_TEST_UPDATE_KEY")));
}
