#include "app/start.hpp"

int main(int argc, char** argv) {
  return orvalen::runApplication(argc, argv);
}
