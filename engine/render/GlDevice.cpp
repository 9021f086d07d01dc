#include "engine/render/GlDevice.h"

#include "engine/render/DrawList.h"
#include "engine/render/GlApi.h"
#include "engine/render/GrainStore.h"
#include "engine/render/RenderStats.h"

#include <algorithm>
#include <cstddef>

namespace powder {

namespace {

GLuint NewBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
}

void BlendOver() {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

static_assert(sizeof(DrawList::ParticleInstance) == 8 * sizeof(float));
static_assert(sizeof(DrawList::LineVertex) == 7 * sizeof(float));

} // namespace

GlDevice::GlDevice()
    : mesh(GlShaders::mesh), particle(GlShaders::particle), line(GlShaders::line), ui(GlShaders::ui),
      grain(GlShaders::grain), effect(GlShaders::effect), instanceBuffer(NewBuffer()), meshes(instanceBuffer) {
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particleVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineBuffer);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));

    // Grains and effects are strips of four corners: a third less vertex work than two triangles, which a
    // software rasteriser does for every one of a hundred thousand grains.
    stripCorners = NewBuffer();
    const float strip[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, stripCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(strip), strip, GL_STATIC_DRAW);
    // Grains: the corners, then per grain its position and size, colour and seed (bytes), and heat.
    glGenVertexArrays(1, &grainVao);
    grainBuffer = NewBuffer();
    glBindVertexArray(grainVao);
    glBindBuffer(GL_ARRAY_BUFFER, stripCorners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, grainBuffer);
    constexpr GLsizei grainStride = sizeof(GrainStore::Instance);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, grainStride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, grainStride,
                          reinterpret_cast<void*>(offsetof(GrainStore::Instance, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, grainStride,
                          reinterpret_cast<void*>(offsetof(GrainStore::Instance, heat)));
    for (GLuint a = 1; a <= 3; ++a) {
        glVertexAttribDivisor(a, 1);
    }

    // Effects: the corners, then per effect two vectors, from whichever buffer is bound when they are drawn.
    glGenVertexArrays(1, &effectVao);
    markBuffer = NewBuffer();
    effectStream = NewBuffer();
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, stripCorners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

GlDevice::~GlDevice() {
    const GLuint buffers[] = {instanceBuffer, particleCorners, particleBuffer, lineBuffer,  uiBuffer,
                              stripCorners,   grainBuffer,     markBuffer,     effectStream};
    glDeleteBuffers(9, buffers);
    const GLuint vaos[] = {particleVao, lineVao, uiVao, grainVao, effectVao};
    glDeleteVertexArrays(5, vaos);
}

void GlDevice::SetTarget(int w, int h, unsigned target) {
    width = w;
    height = h;
    framebuffer = target;
}

void GlDevice::BeginFrame() {
    meshes.NextFrame();
    textures.NextFrame();
}

void GlDevice::EndFrame() {
    constexpr std::uint64_t keep = 120;
    meshes.Evict(keep);
    textures.Evict(keep);
}

void GlDevice::BeginCamera(std::optional<Color> background) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (background) {
        glClearColor(background->r, background->g, background->b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
}

void GlDevice::ClearTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::Draw(const DrawList& list, RenderStats& stats) {
    UploadInstances(list);
    if (list.grains != nullptr) {
        UploadGrains(*list.grains);
    }
    DrawOpaque(list, stats);
    DrawGrains(list, stats);
    DrawShadows(list, stats);
    DrawFire(list, true, stats);
    DrawTranslucent(list, stats);
    DrawFire(list, false, stats);
    DrawLines(list, stats);
}

void GlDevice::SetFog(const GlProgram& program, const DrawList& list) const {
    const DrawList::Lighting& l = list.lighting;
    glUniform3f(program.Uniform("uFog"), l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
    glUniform3f(program.Uniform("uFogColor"), l.fogColor.r, l.fogColor.g, l.fogColor.b);
}

void GlDevice::UploadInstances(const DrawList& list) {
    // Meshes and instances first, so that the drawing below binds nothing else between its calls.
    batchMeshes.clear();
    std::size_t total = 0;
    for (const auto* batches : {&list.meshBatches, &list.shadowBatches}) {
        for (const auto& [key, batch] : *batches) {
            batchMeshes[&batch] = batch.instances.empty() ? nullptr : &meshes.Get(*batch.mesh, batch.fixedMesh);
            total += batch.instances.size();
        }
    }
    // One buffer for the camera, each batch's instances in a range of their own.
    constexpr std::size_t stride = sizeof(DrawList::MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * stride), nullptr, GL_STREAM_DRAW);
    for (const auto* batches : {&list.meshBatches, &list.shadowBatches}) {
        for (const auto& [key, batch] : *batches) {
            if (!batch.instances.empty()) {
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(batch.firstInstance * stride),
                                static_cast<GLsizeiptr>(batch.instances.size() * stride), batch.instances.data());
            }
        }
    }
    if (!list.particles.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.particles.size() * sizeof(DrawList::ParticleInstance)),
                     list.particles.data(), GL_STREAM_DRAW);
    }
}

void GlDevice::UseMeshProgram(const DrawList& list) {
    mesh.Use();
    glUniformMatrix4fv(mesh.Uniform("uViewProjection"), 1, GL_FALSE, list.viewProjection.m);
    glUniformMatrix4fv(mesh.Uniform("uView"), 1, GL_FALSE, list.view.m);
    SetFog(mesh, list);
    const DrawList::Lighting& lighting = list.lighting;
    glUniform3f(mesh.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    glUniform3f(mesh.Uniform("uLightDirection"), lighting.direction.x, lighting.direction.y, lighting.direction.z);
    glUniform3f(mesh.Uniform("uLightColor"), lighting.color.r, lighting.color.g, lighting.color.b);
    glUniform1i(mesh.Uniform("uFlat"), 0);
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DrawBatch(const DrawList::BatchKey& key, const DrawList::MeshBatch& batch, std::size_t first,
                         std::size_t count, RenderStats& stats) {
    const GlMeshCache::GpuMesh* gpu = batchMeshes[&batch];
    if (gpu == nullptr || count == 0) {
        return;
    }
    constexpr std::size_t stride = sizeof(DrawList::MeshInstance);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = (batch.firstInstance + first) * stride;
    for (GLuint a = 0; a < 6; ++a) {
        glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    }
    const bool isLit = key.shading == DrawList::Shading::Lit;
    if (isLit) {
        glEnable(GL_CULL_FACE);
        // Meshes wind clockwise seen from outside; a mirroring scale turns that round.
        glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
    if (key.queue == DrawList::Queue::Translucent) {
        BlendOver();
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glUniform1i(mesh.Uniform("uLit"), isLit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, key.texture);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    if (isLit) {
        ++stats.meshDrawCalls;
    }
    stats.instances += static_cast<int>(count);
}

void GlDevice::DrawOpaque(const DrawList& list, RenderStats& stats) {
    UseMeshProgram(list);
    for (const auto& [key, batch] : list.meshBatches) {
        if (key.queue == DrawList::Queue::Opaque) {
            DrawBatch(key, batch, 0, batch.instances.size(), stats);
        }
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlDevice::UseParticleProgram(const DrawList& list) {
    particle.Use();
    glUniformMatrix4fv(particle.Uniform("uViewProjection"), 1, GL_FALSE, list.viewProjection.m);
    glUniformMatrix4fv(particle.Uniform("uView"), 1, GL_FALSE, list.view.m);
    glUniform3f(particle.Uniform("uRight"), list.cameraRight.x, list.cameraRight.y, list.cameraRight.z);
    glUniform3f(particle.Uniform("uUp"), list.cameraUp.x, list.cameraUp.y, list.cameraUp.z);
    SetFog(particle, list);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DrawTranslucent(const DrawList& list, RenderStats& stats) {
    // Far to near across meshes and particles: the program changes only where the kind of run does.
    enum class Using { None, Meshes, Particles } program = Using::None;
    constexpr std::size_t stride = sizeof(DrawList::ParticleInstance);
    for (const DrawList::TranslucentRun& run : list.translucentRuns) {
        if (run.batch != nullptr) {
            if (program != Using::Meshes) {
                UseMeshProgram(list);
                program = Using::Meshes;
            }
            DrawBatch(*run.batch, *run.meshBatch, run.first, run.count, stats);
            continue;
        }
        if (program != Using::Particles) {
            UseParticleProgram(list);
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            program = Using::Particles;
        }
        if (run.additive) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            BlendOver();
        }
        const std::size_t base = run.first * stride;
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 4 * sizeof(float)));
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(run.count);
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlDevice::UploadGrains(const GrainStore& store) {
    const std::vector<GrainStore::Instance>& instances = store.Instances();
    constexpr std::size_t stride = sizeof(GrainStore::Instance);
    glBindBuffer(GL_ARRAY_BUFFER, grainBuffer);
    bool full =
        store.Serial() != grainSerial || (grainVersion != store.Version() && grainVersion != store.BaseVersion());
    if (instances.size() > grainCapacity) {
        grainCapacity = std::max(instances.size(), grainCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grainCapacity * stride), nullptr, GL_DYNAMIC_DRAW);
        full = true;
    }
    if (full) {
        if (!instances.empty()) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * stride), instances.data());
        }
    } else if (grainVersion != store.Version()) {
        const std::size_t first = store.ChangedFirst();
        const std::size_t end = std::min(store.ChangedEnd(), instances.size());
        if (end > first) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * stride),
                            static_cast<GLsizeiptr>((end - first) * stride), instances.data() + first);
        }
    }
    grainSerial = store.Serial();
    grainVersion = store.Version();

    const std::vector<GrainStore::Effect>& marks = store.Marks();
    constexpr std::size_t markStride = sizeof(GrainStore::Effect);
    glBindBuffer(GL_ARRAY_BUFFER, markBuffer);
    bool allMarks = full || (markVersion != store.MarksVersion() && markVersion != store.MarksBaseVersion());
    if (marks.size() > markCapacity) {
        markCapacity = std::max<std::size_t>({marks.size(), markCapacity * 2, 256});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(markCapacity * markStride), nullptr, GL_DYNAMIC_DRAW);
        allMarks = true;
    }
    const std::size_t firstMark =
        allMarks ? 0 : (markVersion == store.MarksVersion() ? marks.size() : store.MarksKept());
    if (marks.size() > firstMark) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstMark * markStride),
                        static_cast<GLsizeiptr>((marks.size() - firstMark) * markStride), marks.data() + firstMark);
    }
    markVersion = store.MarksVersion();
}

void GlDevice::DrawGrains(const DrawList& list, RenderStats& stats) {
    if (list.grains == nullptr || list.grains->Count() == 0) {
        return;
    }
    grain.Use();
    glUniformMatrix4fv(grain.Uniform("uViewProjection"), 1, GL_FALSE, list.viewProjection.m);
    glUniformMatrix4fv(grain.Uniform("uView"), 1, GL_FALSE, list.view.m);
    glUniform3f(grain.Uniform("uRight"), list.cameraRight.x, list.cameraRight.y, list.cameraRight.z);
    glUniform3f(grain.Uniform("uUp"), list.cameraUp.x, list.cameraUp.y, list.cameraUp.z);
    glUniform3f(grain.Uniform("uToCamera"), -list.cameraForward.x, -list.cameraForward.y, -list.cameraForward.z);
    SetFog(grain, list);
    const DrawList::Lighting& lighting = list.lighting;
    glUniform3f(grain.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
    glUniform3f(grain.Uniform("uLightDirection"), lighting.direction.x, lighting.direction.y, lighting.direction.z);
    glUniform3f(grain.Uniform("uLightColor"), lighting.color.r, lighting.color.g, lighting.color.b);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(grainVao);
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.grains->Count()));
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    ++stats.drawCalls;
    ++stats.meshDrawCalls;
    stats.instances += static_cast<int>(list.grains->Count());
    glBindVertexArray(0);
}

void GlDevice::DrawShadows(const DrawList& list, RenderStats& stats) {
    bool any = false;
    for (const auto& [key, batch] : list.shadowBatches) {
        any = any || !batch.instances.empty();
    }
    if (!any) {
        return;
    }
    UseMeshProgram(list);
    // Multiplied into the ground; each pixel once, as the first shadow's depth turns the others away.
    glUniform1i(mesh.Uniform("uFlat"), 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glDepthFunc(GL_LESS);
    for (const auto& [key, batch] : list.shadowBatches) {
        const GlMeshCache::GpuMesh* gpu = batchMeshes[&batch];
        if (gpu == nullptr) {
            continue;
        }
        constexpr std::size_t stride = sizeof(DrawList::MeshInstance);
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t base = batch.firstInstance * stride;
        for (GLuint a = 0; a < 6; ++a) {
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                                  reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
        }
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glUniform1i(mesh.Uniform("uLit"), 0);
        glBindTexture(GL_TEXTURE_2D, key.texture);
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++stats.drawCalls;
    }
    glUniform1i(mesh.Uniform("uFlat"), 0);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::UseEffectProgram(const DrawList& list, int kind) {
    effect.Use();
    glUniformMatrix4fv(effect.Uniform("uViewProjection"), 1, GL_FALSE, list.viewProjection.m);
    glUniform3f(effect.Uniform("uRight"), list.cameraRight.x, list.cameraRight.y, list.cameraRight.z);
    glUniform3f(effect.Uniform("uUp"), list.cameraUp.x, list.cameraUp.y, list.cameraUp.z);
    glUniform1f(effect.Uniform("uTime"), static_cast<float>(list.time));
    glUniform1i(effect.Uniform("uKind"), kind);
}

void GlDevice::DrawEffects(unsigned buffer, std::size_t count, RenderStats& stats) {
    constexpr GLsizei stride = sizeof(GrainStore::Effect);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    glBindVertexArray(0);
}

void GlDevice::DrawFire(const DrawList& list, bool glowsAndMarks, RenderStats& stats) {
    if (list.grains == nullptr) {
        return;
    }
    const GrainStore& store = *list.grains;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    auto stream = [&](const std::vector<GrainStore::Effect>& effects) {
        glBindBuffer(GL_ARRAY_BUFFER, effectStream);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effects.size() * sizeof(GrainStore::Effect)),
                     effects.data(), GL_STREAM_DRAW);
        DrawEffects(effectStream, effects.size(), stats);
    };
    if (glowsAndMarks) {
        if (!store.Marks().empty()) {
            // The darker of the scorch and what lies there, so that marks never darken one another.
            UseEffectProgram(list, 1);
            glBlendEquation(GL_MIN);
            DrawEffects(markBuffer, store.Marks().size(), stats);
            glBlendEquation(GL_FUNC_ADD);
        }
        if (!store.Glows().empty()) {
            UseEffectProgram(list, 0);
            glBlendFunc(GL_ONE, GL_ONE);
            stream(store.Glows());
        }
    } else {
        if (!store.Smoke().empty()) {
            UseEffectProgram(list, 3);
            BlendOver();
            stream(store.Smoke());
        }
        if (!store.Sparks().empty()) {
            UseEffectProgram(list, 2);
            glBlendFunc(GL_ONE, GL_ONE);
            stream(store.Sparks());
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlDevice::DrawLines(const DrawList& list, RenderStats& stats) {
    if (list.depthTestedLines.empty() && list.overlaidLines.empty()) {
        return;
    }
    line.Use();
    glUniformMatrix4fv(line.Uniform("uViewProjection"), 1, GL_FALSE, list.viewProjection.m);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    BlendOver();
    for (const bool depthTest : {true, false}) {
        const std::vector<DrawList::LineVertex>& vertices = depthTest ? list.depthTestedLines : list.overlaidLines;
        if (vertices.empty()) {
            continue;
        }
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DrawList::LineVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
        ++stats.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::Begin2D() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    BlendOver();
    ui.Use();
    glUniform2f(ui.Uniform("uTargetSize"), static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::DrawQuad2D(Rect rect, Rect uv, unsigned texture, Color color, RenderStats& stats) {
    const float data[] = {
        rect.xMin(), rect.yMin(), uv.xMin(), uv.yMin(), rect.xMax(), rect.yMin(), uv.xMax(), uv.yMin(),
        rect.xMax(), rect.yMax(), uv.xMax(), uv.yMax(), rect.xMin(), rect.yMin(), uv.xMin(), uv.yMin(),
        rect.xMax(), rect.yMax(), uv.xMax(), uv.yMax(), rect.xMin(), rect.yMax(), uv.xMin(), uv.yMax(),
    };
    glBufferData(GL_ARRAY_BUFFER, sizeof(data), data, GL_STREAM_DRAW);
    glUniform4f(ui.Uniform("uColor"), color.r, color.g, color.b, color.a);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats.drawCalls;
}

void GlDevice::End2D() {
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

} // namespace powder
