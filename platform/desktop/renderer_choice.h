#pragma once
// Which compositor draws the window: on the GPU, on the processor, or the GPU only where there
// is a real one.

namespace gt::desktop {

enum class RendererChoice { Auto, Cpu, Gpu };

}  // namespace gt::desktop
