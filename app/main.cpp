#include "app/TestCard.h"
#include "platform/SdlHost.h"

int main() {
  platform::SdlHost host;
  return runTestCard(host);
}
