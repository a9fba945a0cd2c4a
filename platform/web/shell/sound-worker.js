// Makes every sound of the game with the same synthesiser as the desktop (geartrain-sound.js,
// compiled from art/sound) and hands the samples to the page, the short effects first.
var Module = {
  onRuntimeInitialized: function () {
    const names = ["clickSound_mc", "cogSound_mc", "cogSoundNo_mc", "ropeSound_mc", "winSound_mc",
                   "loseSound_mc", "MainSound"];
    names.forEach(function (name, k) {
      const count = Module._gt_render(k);
      const at = Module._gt_samples() >> 2;
      const samples = Module.HEAPF32.slice(at, at + count);
      postMessage({ name: name, rate: Module._gt_rate(), samples: samples }, [samples.buffer]);
    });
    close();
  },
};
importScripts("geartrain-sound.js");
