package main

import (
	"context"

	"github.com/zclconf/go-cty/cty"
	ctyjson "github.com/zclconf/go-cty/cty/json"
	"github.com/zclconf/go-cty/cty/msgpack"

	"ruvo.bench/tfplugin6"
)

const recordTypeName = "ruvo_dns_record"

// provider answers every call from memory. Its capabilities are our
// plugin's, so that Terraform makes the same calls to both.
type provider struct {
	tfplugin6.UnimplementedProviderServer
}

var capabilities = &tfplugin6.ServerCapabilities{PlanDestroy: true, GetProviderSchemaOptional: true}

func (*provider) GetMetadata(context.Context, *tfplugin6.Metadata_Request) (*tfplugin6.Metadata_Response, error) {
	return &tfplugin6.Metadata_Response{
		ServerCapabilities: capabilities,
		Resources:          []*tfplugin6.Metadata_ResourceMetadata{{TypeName: recordTypeName}},
	}, nil
}

func (*provider) GetProviderSchema(context.Context, *tfplugin6.GetProviderSchema_Request) (*tfplugin6.GetProviderSchema_Response, error) {
	return &tfplugin6.GetProviderSchema_Response{
		Provider: schemaOf("", providerAttributes),
		ResourceSchemas: map[string]*tfplugin6.Schema{
			recordTypeName: schemaOf("Manages a Ruvo DNS record for the root domain resolved from hostname.", recordAttributes),
		},
		ServerCapabilities: capabilities,
	}, nil
}

func (*provider) ValidateProviderConfig(_ context.Context, req *tfplugin6.ValidateProviderConfig_Request) (*tfplugin6.ValidateProviderConfig_Response, error) {
	_, diags := decode(req.Config, objectType(providerAttributes))
	return &tfplugin6.ValidateProviderConfig_Response{Diagnostics: diags}, nil
}

func (*provider) ConfigureProvider(_ context.Context, req *tfplugin6.ConfigureProvider_Request) (*tfplugin6.ConfigureProvider_Response, error) {
	_, diags := decode(req.Config, objectType(providerAttributes))
	return &tfplugin6.ConfigureProvider_Response{Diagnostics: diags}, nil
}

func (*provider) ValidateResourceConfig(_ context.Context, req *tfplugin6.ValidateResourceConfig_Request) (*tfplugin6.ValidateResourceConfig_Response, error) {
	_, diags := decode(req.Config, recordType)
	return &tfplugin6.ValidateResourceConfig_Response{Diagnostics: diags}, nil
}

func (*provider) UpgradeResourceState(_ context.Context, req *tfplugin6.UpgradeResourceState_Request) (*tfplugin6.UpgradeResourceState_Response, error) {
	state, err := ctyjson.Unmarshal(req.RawState.GetJson(), recordType)
	if err != nil {
		return &tfplugin6.UpgradeResourceState_Response{Diagnostics: errorDiagnostics(err)}, nil
	}
	upgraded, diags := encode(state)
	return &tfplugin6.UpgradeResourceState_Response{UpgradedState: upgraded, Diagnostics: diags}, nil
}

func (*provider) ReadResource(_ context.Context, req *tfplugin6.ReadResource_Request) (*tfplugin6.ReadResource_Response, error) {
	state, diags := decode(req.CurrentState, recordType)
	if diags != nil {
		return &tfplugin6.ReadResource_Response{Diagnostics: diags}, nil
	}
	newState, diags := encode(state)
	return &tfplugin6.ReadResource_Response{NewState: newState, Diagnostics: diags}, nil
}

func (*provider) PlanResourceChange(_ context.Context, req *tfplugin6.PlanResourceChange_Request) (*tfplugin6.PlanResourceChange_Response, error) {
	values, diags := decodeAll(recordType, req.PriorState, req.ProposedNewState, req.Config)
	if diags != nil {
		return &tfplugin6.PlanResourceChange_Response{Diagnostics: diags}, nil
	}
	planned, replace := planRecord(values[0], values[1], values[2])
	plannedState, diags := encode(planned)
	return &tfplugin6.PlanResourceChange_Response{
		PlannedState: plannedState, RequiresReplace: replace, Diagnostics: diags,
	}, nil
}

func (*provider) ApplyResourceChange(_ context.Context, req *tfplugin6.ApplyResourceChange_Request) (*tfplugin6.ApplyResourceChange_Response, error) {
	planned, diags := decode(req.PlannedState, recordType)
	if diags != nil {
		return &tfplugin6.ApplyResourceChange_Response{Diagnostics: diags}, nil
	}
	newState, diags := encode(applyRecord(planned))
	return &tfplugin6.ApplyResourceChange_Response{NewState: newState, Diagnostics: diags}, nil
}

func (*provider) StopProvider(context.Context, *tfplugin6.StopProvider_Request) (*tfplugin6.StopProvider_Response, error) {
	return &tfplugin6.StopProvider_Response{}, nil
}

func decode(value *tfplugin6.DynamicValue, ty cty.Type) (cty.Value, []*tfplugin6.Diagnostic) {
	decoded, err := msgpack.Unmarshal(value.GetMsgpack(), ty)
	if err != nil {
		return cty.NilVal, errorDiagnostics(err)
	}
	return decoded, nil
}

func decodeAll(ty cty.Type, values ...*tfplugin6.DynamicValue) ([]cty.Value, []*tfplugin6.Diagnostic) {
	decoded := make([]cty.Value, len(values))
	for i, value := range values {
		var diags []*tfplugin6.Diagnostic
		if decoded[i], diags = decode(value, ty); diags != nil {
			return nil, diags
		}
	}
	return decoded, nil
}

func encode(value cty.Value) (*tfplugin6.DynamicValue, []*tfplugin6.Diagnostic) {
	encoded, err := msgpack.Marshal(value, recordType)
	if err != nil {
		return nil, errorDiagnostics(err)
	}
	return &tfplugin6.DynamicValue{Msgpack: encoded}, nil
}

func errorDiagnostics(err error) []*tfplugin6.Diagnostic {
	return []*tfplugin6.Diagnostic{{Severity: tfplugin6.Diagnostic_ERROR, Summary: err.Error()}}
}
