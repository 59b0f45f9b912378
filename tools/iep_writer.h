// Writes procedure export files for tests, benchmarks and the bundled sample.
#pragma once
